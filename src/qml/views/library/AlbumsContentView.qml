pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Lyrabox

// The albums category: two columns of album cards, 20 points between rows, built as they scroll
// into view; a click on a card opens the album page.
Item {
    id: content

    property appTheme theme: ThemeScope.theme
    required property var albums // Album values
    // While the library is still read, an empty list says so instead of "none".
    property bool isLoading: false
    property string loadingText: ""

    signal albumOpened(var album)

    LoadingStateView {
        anchors.fill: parent
        visible: content.albums.length === 0 && content.isLoading
        text: content.loadingText
    }
    EmptyStateView {
        anchors.fill: parent
        visible: content.albums.length === 0 && !content.isLoading
        title: "没有专辑"
        systemImage: "square.stack"
        description: "您的音乐库中没有专辑"
    }
    BoundGridView {
        id: grid
        objectName: "albumGrid"
        clip: true
        anchors.fill: parent
        anchors.leftMargin: content.theme.look.space.large
        anchors.rightMargin: content.theme.look.space.large
        visible: content.albums.length > 0
        model: content.albums
        cellWidth: Math.floor(width / 2)
        cellHeight: 160 + 8 + 40 + 20
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}
        footerContent: Item {
            width: grid.width
            height: 100
        }
        delegate: Item {
            id: cell
            required property var modelData
            required property int index
            objectName: "albumCard" + index
            width: grid.cellWidth
            height: grid.cellHeight

            AlbumCard {
                x: cell.index % 2 === 0 ? 0 : 8
                coverSize: Math.min(160, cell.width - 8)
                name: cell.modelData.name
                artist: cell.modelData.artist
                coverSource: LibraryCovers.ofAlbum(cell.modelData)
            }
            MouseArea {
                anchors.fill: parent
                acceptedButtons: Qt.LeftButton | Qt.RightButton
                onClicked: content.albumOpened(cell.modelData)
            }
        }
    }
}
