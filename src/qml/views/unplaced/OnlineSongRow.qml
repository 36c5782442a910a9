pragma ComponentBehavior: Bound
import QtQuick
import Lyrabox

// A row of one online song with its own menu (right click): the cover, the name, the artist and
// platform, a pink heart when it is an online favourite, and a play mark (a mark only). The menu
// toggles the favourite and adds the song to an online playlist other than the favourites. The row
// has no tap action of its own; no screen places it.
SongRowLayout {
    id: row

    // The song (an OnlineSong).
    required property var song

    carded: false
    verticalPadding: row.theme.look.space.tight
    title: rowModel.name
    subtitle: rowModel.artist + " · " + rowModel.platformName

    OnlineSongRowViewModel {
        id: rowModel
        song: row.song
    }

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.RightButton
        onClicked: menu.popup()
    }
    artwork: RoundedPicture {
        anchors.fill: parent
        radius: row.theme.look.corner.compact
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
    trailing: [
        SymbolIcon {
            objectName: "onlineSongRowHeart"
            anchors.verticalCenter: parent.verticalCenter
            visible: rowModel.isFavorite
            symbol: "heart.fill"
            color: row.theme.look.heartColor
            size: 12
        },
        SymbolIcon {
            anchors.verticalCenter: parent.verticalCenter
            symbol: "play.circle"
            color: row.theme.secondaryTextColor
            size: 22
        }
    ]

    ThemedMenu {
        id: menu
        objectName: "onlineSongRowMenu"

        // Made only for the submenu's entry.
        delegate: ThemedMenuItem {
            symbol: "text.badge.plus"
        }

        ThemedMenuItem {
            objectName: "onlineSongRowFavourite"
            text: rowModel.isFavorite ? "取消喜欢" : "喜欢"
            symbol: rowModel.isFavorite ? "heart.slash" : "heart"
            onTriggered: rowModel.toggleFavorite()
        }
        ThemedMenuSeparator {
            theme: menu.theme
        }
        ThemedMenu {
            id: addMenu
            objectName: "onlineSongRowAddMenu"
            theme: menu.theme
            title: "添加到歌单"

            Instantiator {
                model: rowModel.playlistNames
                delegate: ThemedMenuItem {
                    required property int index
                    required property string modelData

                    objectName: "addToPlaylist_" + modelData
                    text: modelData
                    symbol: "music.note.list"
                    onTriggered: rowModel.addToPlaylist(index)
                }
                onObjectAdded: (index, object) => addMenu.insertItem(index, object)
                onObjectRemoved: (index, object) => addMenu.removeItem(object)
            }
        }
    }
}
