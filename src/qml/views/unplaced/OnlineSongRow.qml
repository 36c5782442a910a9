pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Lyrabox

// A row of one online song with its own menu (right click): the cover, the name, the artist and
// platform, a pink heart when it is an online favourite, and a play mark (a mark only). The menu
// toggles the favourite and adds the song to an online playlist other than the favourites. The row
// has no tap action of its own; no screen places it.
Item {
    id: row

    property appTheme theme: ThemeScope.theme
    // The song (an OnlineSong).
    required property var song

    implicitWidth: 360
    implicitHeight: 50 + 8

    OnlineSongRowViewModel {
        id: rowModel
        song: row.song
    }

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.RightButton
        onClicked: menu.popup()
    }
    RoundedPicture {
        id: cover
        y: 4
        width: 50
        height: 50
        radius: 6
        source: rowModel.coverSource

        Rectangle {
            anchors.fill: parent
            color: ColorOpacity.scaled(row.theme.look.neutralColor, 0.3)

            SymbolIcon {
                anchors.centerIn: parent
                symbol: "music.note"
                color: row.theme.secondaryTextColor
                size: 20
            }
        }
    }
    Column {
        anchors.left: cover.right
        anchors.leftMargin: 12
        anchors.right: marks.left
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4

        Text {
            width: parent.width
            text: rowModel.name
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            font.pixelSize: 17
            color: row.theme.primaryTextColor
        }
        Text {
            width: parent.width
            text: rowModel.artist + " · " + rowModel.platformName
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            font.pixelSize: 12
            color: row.theme.secondaryTextColor
        }
    }
    Row {
        id: marks
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        spacing: 12

        SymbolIcon {
            objectName: "onlineSongRowHeart"
            anchors.verticalCenter: parent.verticalCenter
            visible: rowModel.isFavorite
            symbol: "heart.fill"
            color: row.theme.look.heartColor
            size: 12
        }
        SymbolIcon {
            anchors.verticalCenter: parent.verticalCenter
            symbol: "play.circle"
            color: row.theme.secondaryTextColor
            size: 22
        }
    }

    Menu {
        id: menu
        objectName: "onlineSongRowMenu"

        MenuItem {
            objectName: "onlineSongRowFavourite"
            text: rowModel.isFavorite ? "取消喜欢" : "喜欢"
            icon.source: rowModel.isFavorite ? "image://symbol/heart.slash" : "image://symbol/heart"
            onTriggered: rowModel.toggleFavorite()
        }
        MenuSeparator {}
        Menu {
            id: addMenu
            objectName: "onlineSongRowAddMenu"
            title: "添加到歌单"

            Instantiator {
                model: rowModel.playlistNames
                delegate: MenuItem {
                    required property int index
                    required property string modelData

                    objectName: "addToPlaylist_" + modelData
                    text: modelData
                    icon.source: "image://symbol/music.note.list"
                    onTriggered: rowModel.addToPlaylist(index)
                }
                onObjectAdded: (index, object) => addMenu.insertItem(index, object)
                onObjectRemoved: (index, object) => addMenu.removeItem(object)
            }
        }
    }
}
