pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Lyrabox

// The sheet in which the user picks the playlist songs are added to: the playlists of one type
// (the favourites playlist of that type first), or, when there is none, a hint to create one
// first. A tap reports the playlist's id through playlistSelected and closes the sheet; "取消",
// Esc or a click outside close it without a report. Adding the songs is the opener's action.
//
//     PlaylistPickerSheet { id: picker; online: false; onPlaylistSelected: id => … }
//     picker.open()
ThemedSheet {
    id: sheet

    // The type of playlist offered: online playlists when true, local ones otherwise.
    property bool online: false

    signal playlistSelected(string playlistId)

    objectName: "playlistPickerSheet"
    title: "选择歌单"
    leadingText: "取消"
    heightShare: 0.7
    onLeadingClicked: sheet.close()

    // Held by a property, not as a child of the body: the model's base is a C++ template, which
    // the type information cannot name, so qmllint cannot tell it is an object a body takes.
    readonly property PlaylistListModel choices: PlaylistListModel {
        filter: sheet.online ? PlaylistListModel.Online : PlaylistListModel.Local
    }

    Column {
        anchors.centerIn: parent
        visible: sheet.choices.count === 0
        spacing: sheet.theme.look.space.large

        SymbolIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            symbol: "music.note.list"
            size: 48
            color: ColorOpacity.scaled(sheet.theme.secondaryTextColor, 0.5)
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: sheet.online ? "没有在线歌单" : "没有本地歌单"
            font.pixelSize: sheet.theme.look.text.body
            font.bold: true
            color: sheet.theme.secondaryTextColor
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "请先创建一个" + (sheet.online ? "在线" : "本地") + "歌单"
            font.pixelSize: sheet.theme.look.text.subheadline
            color: ColorOpacity.scaled(sheet.theme.secondaryTextColor, 0.7)
        }
    }
    ListView {
        id: list
        objectName: "playlistPickerList"
        anchors.fill: parent
        anchors.margins: sheet.theme.look.space.large
        visible: sheet.choices.count > 0
        clip: true
        spacing: sheet.theme.look.space.small
        model: sheet.choices
        ScrollBar.vertical: ScrollBar {}

        delegate: ScaleButton {
            id: choice

            required property string playlistId
            required property string name
            required property string songCountText
            required property bool isLocal
            required property url ownCoverSource

            objectName: "pickPlaylist_" + name
            width: list.width
            contentItem: PlaylistPickerRow {
                theme: sheet.theme
                name: choice.name
                songCountText: choice.songCountText
                isLocal: choice.isLocal
                coverSource: choice.ownCoverSource
            }
            onClicked: {
                sheet.playlistSelected(choice.playlistId);
                sheet.close();
            }
        }
    }
}
