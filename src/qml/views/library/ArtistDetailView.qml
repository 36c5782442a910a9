pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Lyrabox

// The page of one artist: a round portrait, the name, the song and album counts, 播放 and 随机播放
// (over the artist's songs in either section), and a switch between the artist's songs (song
// rows; a click plays with all the artist's songs as queue) and albums (cards opening the album
// page).
LibraryDetailPage {
    id: page

    required property var artist // Artist value
    property string section: "歌曲"

    signal albumOpened(var album)

    pageModel: LibraryPageViewModel {
        artist: page.artist
    }

    Component {
        id: pageHeader

        LibraryDetailHeader {
            width: parent ? parent.width : 0
            bottomPadding: page.theme.look.space.small
            pageModel: page.pageModel
            titleName: "artistTitle"
            leadingSticker {
                imageName: KawaiiCartoon.at(13)
                size: 38
                turn: -12
            }
            trailingSticker {
                imageName: KawaiiCartoon.at(6)
                size: 42
                turn: 8
            }
            picture: ArtistAvatar {
                size: 150
            }

            ThemedSegmentedPicker {
                objectName: "artistSectionPicker"
                x: 16
                width: parent.width - 32
                options: ["歌曲", "专辑"]
                selection: page.section
                onSelectionRequested: option => page.section = option
            }
        }
    }

    BoundListView {
        id: songList
        objectName: "artistSongList"
        anchors.top: parent.top
        anchors.topMargin: page.contentTop
        anchors.bottom: parent.bottom
        width: parent.width
        visible: page.section === "歌曲"
        model: page.pageModel.songs
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}
        headerContent: BoundLoader {
            followsItemHeight: true
            width: songList.width
            sourceComponent: pageHeader
        }
        footerContent: Item {
            width: songList.width
            height: 100
        }
        delegate: Item {
            id: songItem
            required property int index
            required property var song
            required property string songId
            required property string title
            required property string detail
            required property string durationText
            required property url artworkSource

            objectName: "artistSong" + index
            width: songList.width
            height: row.implicitHeight + 1

            SongRow {
                id: row
                x: 16
                width: parent.width - 32
                actions: page.actions
                songId: songItem.songId
                title: songItem.title
                subtitle: songItem.detail
                durationText: songItem.durationText
                artworkUrl: songItem.artworkSource
                onTapped: page.pageModel.playRow(songItem.index)
                onMenuRequested: position => page.openSongMenu(songItem.song, position)
            }
            Rectangle {
                x: 16 + 70
                anchors.bottom: parent.bottom
                width: parent.width - x - 16
                height: 1
                color: ColorOpacity.scaled(page.theme.secondaryTextColor, 0.25)
            }
        }
    }
    BoundGridView {
        id: albumGrid
        objectName: "artistAlbumGrid"
        anchors.top: parent.top
        anchors.topMargin: page.contentTop
        anchors.bottom: parent.bottom
        width: parent.width
        visible: page.section === "专辑"
        model: page.pageModel.albums
        cellWidth: Math.floor((width - 32) / 2)
        cellHeight: 160 + 8 + 40 + 20
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}
        headerContent: BoundLoader {
            followsItemHeight: true
            width: albumGrid.width
            sourceComponent: pageHeader
        }
        delegate: Item {
            id: cell
            required property var modelData
            required property int index
            width: albumGrid.cellWidth
            height: albumGrid.cellHeight

            AlbumCard {
                x: 16 + (cell.index % 2 === 0 ? 0 : 8)
                coverSize: Math.min(160, cell.width - 8)
                name: cell.modelData.name
                artist: cell.modelData.artist
                coverSource: LibraryCovers.ofAlbum(cell.modelData)
            }
            MouseArea {
                anchors.fill: parent
                onClicked: page.albumOpened(cell.modelData)
            }
        }
    }
}
