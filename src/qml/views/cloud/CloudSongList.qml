pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Lyrabox

// The songs of a cloud screen, the same on the cloud tab and on the Navidrome screen: song rows (a
// tap plays the row with the source's songs as the queue, a right click or a long press opens the
// song's menu) below the items given as `header`, or, while the source has no songs, the items
// given as `placeholder`, laid out by the screen over the whole block. What the list shows and
// what a tap does come from the screen's view model.
Item {
    id: block

    required property CloudSongsViewModel source
    // A row's object name is this followed by the song's title.
    required property string rowName
    property alias listName: list.objectName
    // From each edge to the rows.
    property real rowInset: 8
    property alias spacing: list.spacing
    property alias header: headerHolder.data
    property alias placeholder: placeholderHolder.data

    SongRowActions {
        id: rowActions
    }
    SongContextMenu {
        id: songMenu
        actions: rowActions
    }

    Item {
        id: placeholderHolder
        anchors.fill: parent
        visible: !block.source.hasDisplayedSongs
    }
    Column {
        id: headerHolder
        width: parent.width
    }
    BoundListView {
        id: list
        visible: block.source.hasDisplayedSongs
        anchors.top: headerHolder.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: block.source.songs
        ScrollBar.vertical: ScrollBar {}
        footerContent: Item {
            height: 100
        }
        delegate: SongRow {
            required property int index
            required property var song
            required property string artist
            required property string album
            required property url artworkSource

            objectName: block.rowName + title
            x: block.rowInset
            width: ListView.view.width - 2 * block.rowInset
            actions: rowActions
            subtitle: artist.length > 0 && album.length > 0 ? artist + " · " + album : artist + album
            artworkUrl: artworkSource
            onTapped: block.source.playSong(index)
            onMenuRequested: position => songMenu.openFor(song, position, block)
        }
    }
}
