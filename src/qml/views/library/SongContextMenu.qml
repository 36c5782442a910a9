pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Lyrabox

// The menu of a library song row, one per list: 喜欢 / 取消喜欢, the local playlists to add the
// song to, and 下一首播放 (right after the current song).
Menu {
    id: menu

    required property SongRowActions actions
    property var song
    property var playlistChoices: []
    property bool isFavorite: false

    // Opens for the song at the scene position, inside the given item.
    function openFor(song, scenePosition, within) {
        menu.song = song;
        menu.isFavorite = actions.isFavorite(song);
        menu.playlistChoices = actions.playlistChoices("local");
        const local = within.mapFromItem(null, scenePosition.x, scenePosition.y);
        menu.popup(within, local.x, local.y);
    }

    MenuItem {
        objectName: "favoriteMenuItem"
        text: menu.isFavorite ? "取消喜欢" : "喜欢"
        icon.source: "image://symbol/" + (menu.isFavorite ? "heart.slash" : "heart")
        onTriggered: menu.actions.toggleFavorite(menu.song)
    }
    MenuSeparator {}
    Menu {
        id: playlistMenu
        title: "添加到歌单"

        Instantiator {
            model: menu.playlistChoices
            delegate: MenuItem {
                required property var modelData
                text: modelData.name
                icon.source: "image://symbol/music.note.list"
                onTriggered: menu.actions.addToPlaylist(menu.song, modelData.id)
            }
            onObjectAdded: (index, object) => playlistMenu.insertItem(index, object)
            onObjectRemoved: (index, object) => playlistMenu.removeItem(object)
        }
    }
    MenuSeparator {}
    MenuItem {
        objectName: "playNextMenuItem"
        text: "下一首播放"
        icon.source: "image://symbol/text.insert"
        onTriggered: menu.actions.playNext(menu.song)
    }
}
