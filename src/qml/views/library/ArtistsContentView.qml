pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Lyrabox

// The artists category: one themed artist row per artist, built as they scroll into view, and 100
// points of space after the last; a click on a row opens the artist page.
Item {
    id: content

    property appTheme theme: ThemeScope.theme
    required property var artists // Artist values
    // While the library is still read, an empty list says so instead of "none".
    property bool isLoading: false
    property string loadingText: ""

    signal artistOpened(var artist)

    LoadingStateView {
        anchors.fill: parent
        visible: content.artists.length === 0 && content.isLoading
        text: content.loadingText
    }
    EmptyStateView {
        anchors.fill: parent
        visible: content.artists.length === 0 && !content.isLoading
        title: "没有艺术家"
        systemImage: "person.2"
        description: "您的音乐库中没有艺术家"
    }
    BoundListView {
        id: list
        objectName: "artistList"
        clip: true
        anchors.fill: parent
        visible: content.artists.length > 0
        model: content.artists
        spacing: content.theme.look.space.tight
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}
        footerContent: Item {
            width: list.width
            height: 100
        }
        delegate: ThemedArtistRow {
            id: row
            required property var modelData
            required property int index
            objectName: "artistRow" + index
            x: 8
            width: list.width - 16
            name: modelData.name
            albumCount: modelData.albumCount
            songCount: modelData.songCount
            avatarSource: LibraryCovers.ofArtist(modelData)

            MouseArea {
                anchors.fill: parent
                acceptedButtons: Qt.LeftButton | Qt.RightButton
                onClicked: content.artistOpened(row.modelData)
            }
        }
    }
}
