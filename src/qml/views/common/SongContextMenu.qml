pragma ComponentBehavior: Bound
import QtQuick
import Lyrabox

// The menu of a library song row, one per list: 喜欢 / 取消喜欢, the local playlists to add the
// song to, and 下一首播放 (right after the current song). Items given inside it follow these; a
// row whose song is gone (no song given) offers only those.
//
// Inside a menu, `menu` names the menu an item sits in (a property of every MenuItem), which hides
// an id of that name: the root is called songMenu so the submenu's items reach it.
ThemedMenu {
    id: songMenu

    required property SongRowActions actions
    property var song
    property var playlistChoices: []
    property bool isFavorite: false

    // Opens for the song at the scene position, inside the given item.
    function openFor(song, scenePosition, within) {
        songMenu.song = song;
        songMenu.isFavorite = song !== undefined && actions.isFavorite(song);
        songMenu.playlistChoices = actions.playlistChoices("local");
        const local = within.mapFromItem(null, scenePosition.x, scenePosition.y);
        songMenu.popup(within, local.x, local.y);
    }

    // Made only for the submenu's entry.
    delegate: ThemedMenuItem {
        objectName: "playlistSubmenuItem"
        symbol: "text.badge.plus"
    }

    ThemedMenuItem {
        objectName: "favoriteMenuItem"
        enabled: songMenu.song !== undefined
        text: songMenu.isFavorite ? "取消喜欢" : "喜欢"
        symbol: (songMenu.isFavorite ? "heart.slash" : "heart")
        onTriggered: songMenu.actions.toggleFavorite(songMenu.song)
    }
    ThemedMenuSeparator {
        theme: songMenu.theme
    }
    ThemedMenu {
        id: playlistMenu
        theme: songMenu.theme
        title: "添加到歌单"
        enabled: songMenu.song !== undefined

        Instantiator {
            model: songMenu.playlistChoices
            delegate: ThemedMenuItem {
                required property var modelData
                objectName: "playlistMenuItem_" + modelData.name
                text: modelData.name
                symbol: "music.note.list"
                onTriggered: songMenu.actions.addToPlaylist(songMenu.song, modelData.id)
            }
            onObjectAdded: (index, object) => playlistMenu.insertItem(index, object)
            onObjectRemoved: (index, object) => playlistMenu.removeItem(object)
        }
    }
    ThemedMenuSeparator {
        theme: songMenu.theme
    }
    ThemedMenuItem {
        objectName: "playNextMenuItem"
        enabled: songMenu.song !== undefined
        text: "下一首播放"
        symbol: "text.insert"
        onTriggered: songMenu.actions.playNext(songMenu.song)
    }
}
