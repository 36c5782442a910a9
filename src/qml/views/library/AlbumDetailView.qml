pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Lyrabox

// The page of one album: its cover, name, artist, year and song count, 播放 and 随机播放, and its
// tracks by track number; a click on a track plays it with the album's tracks as queue, a right
// click or a long press opens the song's menu. The row of the current song shows its title in the
// accent colour and a speaker.
Item {
    id: page

    property appTheme theme: ThemeScope.theme
    required property var album // Album value
    required property SongRowActions actions

    signal backRequested

    LibraryPageViewModel {
        id: pageModel
        album: page.album
    }
    ThemedViewModifier {
        anchors.fill: parent
    }
    KawaiiFloatingDecorations {
        anchors.fill: parent
        count: 4
    }
    ThemedNavigationBar {
        id: topBar
        width: parent.width
        title: pageModel.title
        showsBack: true
        onBackRequested: page.backRequested()
    }
    BoundListView {
        id: list
        objectName: "albumTrackList"
        anchors.top: topBar.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        model: pageModel.songs
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}
        headerContent: Column {
            width: list.width
            spacing: page.theme.look.space.large
            bottomPadding: page.theme.look.space.large

            Item {
                visible: page.theme.isKawaiiPink
                width: parent.width - 40
                x: 20
                height: 44

                KawaiiSticker {
                    imageName: KawaiiCartoon.at(9)
                    size: 40
                    turn: -8
                }
                KawaiiSticker {
                    anchors.right: parent.right
                    imageName: KawaiiCartoon.at(11)
                    size: 35
                    turn: 10
                }
            }
            ArtworkImageView {
                anchors.horizontalCenter: parent.horizontalCenter
                size: 200
                cornerRadius: 12
            }
            Column {
                width: parent.width - 32
                x: 16
                spacing: page.theme.look.space.tight

                ThemedText {
                    objectName: "albumTitle"
                    width: parent.width
                    text: pageModel.title
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    font.pixelSize: page.theme.look.text.title2
                    font.bold: true
                }
                ThemedText {
                    width: parent.width
                    tone: ThemedText.Tone.Secondary
                    text: pageModel.subtitle
                    horizontalAlignment: Text.AlignHCenter
                    font.pixelSize: page.theme.look.text.title3
                }
                ThemedText {
                    width: parent.width
                    visible: pageModel.yearText.length > 0
                    tone: ThemedText.Tone.Secondary
                    text: pageModel.yearText
                    horizontalAlignment: Text.AlignHCenter
                    font.pixelSize: page.theme.look.text.subheadline
                }
                ThemedText {
                    width: parent.width
                    tone: ThemedText.Tone.Secondary
                    text: pageModel.countText
                    horizontalAlignment: Text.AlignHCenter
                    font.pixelSize: page.theme.look.text.subheadline
                }
            }
            PlayShuffleButtons {
                x: 16
                width: parent.width - 32
                textColor: page.theme.primaryTextColor
                onPlayRequested: pageModel.playAll()
                onShuffleRequested: pageModel.shuffleAll()
            }
        }
        footerContent: Item {
            width: list.width
            height: 100
        }
        delegate: Item {
            id: track
            required property int index
            required property string songId
            required property var song
            required property string title
            required property string artist
            required property string durationText
            required property int trackNumber
            readonly property bool isCurrent: page.actions.currentSongId === songId

            objectName: "albumTrack" + index
            width: list.width
            height: 24 + 20 + 16

            Item {
                x: 16
                width: parent.width - 32
                height: parent.height - 1

                Text {
                    id: number
                    width: 30
                    anchors.verticalCenter: parent.verticalCenter
                    horizontalAlignment: Text.AlignHCenter
                    text: track.trackNumber
                    color: page.theme.secondaryTextColor
                    font.pixelSize: page.theme.look.text.body
                }
                Column {
                    anchors.left: number.right
                    anchors.leftMargin: page.theme.look.space.large
                    anchors.right: trailing.left
                    anchors.rightMargin: page.theme.look.space.large
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: page.theme.look.space.hairline

                    Text {
                        width: parent.width
                        text: track.title
                        elide: Text.ElideRight
                        color: track.isCurrent ? ThemeService.accentColor : page.theme.primaryTextColor
                        font.pixelSize: page.theme.look.text.body
                    }
                    Text {
                        width: parent.width
                        text: track.artist
                        elide: Text.ElideRight
                        color: page.theme.secondaryTextColor
                        font.pixelSize: page.theme.look.text.caption
                    }
                }
                Row {
                    id: trailing
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: page.theme.look.space.large

                    SymbolIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        visible: track.isCurrent
                        symbol: "speaker.wave.2.fill"
                        color: ThemeService.accentColor
                        size: 12
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: track.durationText
                        color: page.theme.secondaryTextColor
                        font.pixelSize: page.theme.look.text.caption
                    }
                }
            }
            Rectangle {
                x: 16 + 60
                anchors.bottom: parent.bottom
                width: parent.width - x - 16
                height: 1
                color: ColorOpacity.scaled(page.theme.secondaryTextColor, 0.25)
            }
            MouseArea {
                anchors.fill: parent
                onClicked: pageModel.playRow(track.index)
                onPressAndHold: mouse => songMenu.openFor(track.song, mapToItem(null, mouse.x, mouse.y), page)
            }
            TapHandler {
                id: rightClick
                acceptedButtons: Qt.RightButton
                onTapped: songMenu.openFor(track.song, track.mapToItem(null, rightClick.point.position), page)
            }
        }
    }
    SongContextMenu {
        id: songMenu
        actions: page.actions
    }
}
