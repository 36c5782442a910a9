pragma ComponentBehavior: Bound
import QtQuick
import Lyrabox

// What the album and the artist pages share around their lists: the theme's backdrop, the
// floating decorations, the bar with the page's title and the way back, and the song menu. A page
// puts its list below `contentTop` and opens the menu with openSongMenu().
Item {
    id: page

    property appTheme theme: ThemeScope.theme
    required property LibraryPageViewModel pageModel
    required property SongRowActions actions
    readonly property real contentTop: topBar.height

    signal backRequested

    function openSongMenu(song, scenePosition) {
        songMenu.openFor(song, scenePosition, page);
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
        title: page.pageModel.title
        showsBack: true
        onBackRequested: page.backRequested()
    }
    SongContextMenu {
        id: songMenu
        actions: page.actions
    }
}
