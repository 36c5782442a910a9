import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lyrabox

// The root of every screen: the theme's background, the five tab screens (the standard tab bar,
// or the cartoon tab bar in the pink cartoon theme), the mini player above them while a song is
// current, and the full-screen now-playing screen above everything when the mini player asks for
// it. On a wide window the content keeps a phone-like maximum width, centred on the background.
//
// The layers are slots: each later screen replaces the body of its own file and keeps its place
// here.
Item {
    id: content

    required property appTheme theme
    ThemeScope.theme: content.theme
    // Kept by the themed root, so it outlives a rebuild of this view.
    required property ContentViewModel rootTabs
    readonly property real maximumContentWidth: 720

    ThemedBackground {
        anchors.fill: parent
    }

    Item {
        id: column

        objectName: "contentColumn"
        width: Math.min(content.width, content.maximumContentWidth)
        height: content.height
        anchors.horizontalCenter: content.horizontalCenter
        // The now-playing screen covers the tabs and the mini player entirely: while it is there
        // they are not drawn, and their animations (the playing row's bars, the turning disc)
        // stand still.
        visible: nowPlayingLayer.status !== Loader.Ready

        Loader {
            id: standardLayout

            anchors.fill: parent
            active: !content.theme.isKawaiiPink
            sourceComponent: standardTabView
        }

        Loader {
            anchors.fill: parent
            active: content.theme.isKawaiiPink
            sourceComponent: kawaiiLayout
        }

        Loader {
            id: miniPlayer

            objectName: "miniPlayerLayer"
            anchors.fill: parent
            // Out of the way while a form or a confirmation covers the tab.
            visible: !CoveringSheets.anyShown
            active: LyraboxViewModel.hasCurrentSong
            sourceComponent: miniPlayerView
        }
    }

    // Above the tab bar and the mini player, below the full-screen player.
    ThemedToast {
        objectName: "toast"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 160
        text: ToastCenter.message
        shown: ToastCenter.isShown
        onPresented: ToastCenter.presented()
    }

    Loader {
        id: nowPlayingLayer

        objectName: "nowPlayingLayer"
        anchors.fill: parent
        active: content.rootTabs.showNowPlaying
        sourceComponent: nowPlayingView
    }

    // A new refresh token or a change of the cloud-tab setting builds the standard tab view and
    // its screens afresh; a new token does the same to the mini player. The selected tab stays.
    Connections {
        target: content.rootTabs

        function onTabViewIdentityChanged() {
            standardLayout.active = false;
            standardLayout.active = !content.theme.isKawaiiPink;
        }
    }
    Connections {
        target: LyraboxViewModel

        function onUiRefreshTokenChanged() {
            miniPlayer.active = false;
            miniPlayer.active = Qt.binding(() => LyraboxViewModel.hasCurrentSong);
        }
    }

    Component {
        id: standardTabView

        ColumnLayout {
            spacing: 0

            StackLayout {
                objectName: "tabPages"
                Layout.fillWidth: true
                Layout.fillHeight: true
                currentIndex: content.rootTabs.selectedIndex

                Repeater {
                    model: content.rootTabs.visibleTabs

                    // A tab's screen is built the first time it is shown and then kept, so
                    // it keeps its place; tabs never opened cost nothing.
                    Loader {
                        id: tabPage

                        required property rootTab modelData
                        required property int index
                        readonly property bool isShown: index === content.rootTabs.selectedIndex

                        active: false
                        sourceComponent: content.pageFor(modelData.tab)
                        onIsShownChanged: {
                            if (isShown)
                                tabPage.active = true;
                        }
                        Component.onCompleted: tabPage.active = tabPage.isShown

                        Connections {
                            target: content.rootTabs

                            function onRootRequested(tab) {
                                if (tab === tabPage.modelData.tab)
                                    content.popToRoot(tabPage.item);
                            }
                        }
                    }
                }
            }

            StandardTabBar {
                objectName: "standardTabBar"
                Layout.fillWidth: true
                theme: content.theme
                tabs: content.rootTabs.visibleTabs
                selectedIndex: content.rootTabs.selectedIndex
                onTabSelected: tab => content.rootTabs.tabBarTapped(tab)
            }
        }
    }

    // Only the selected tab's screen exists; leaving a tab discards it.
    Component {
        id: kawaiiLayout

        ColumnLayout {
            spacing: 0

            Loader {
                id: shownPage

                Layout.fillWidth: true
                Layout.fillHeight: true
                sourceComponent: content.pageFor(content.rootTabs.shownTab)

                Connections {
                    target: content.rootTabs

                    function onRootRequested() {
                        content.popToRoot(shownPage.item);
                    }
                }
            }

            KawaiiTabBar {
                objectName: "kawaiiTabBar"
                Layout.fillWidth: true
                theme: content.theme
                tabs: content.rootTabs.visibleTabs
                selectedIndex: content.rootTabs.selectedIndex
                onTabSelected: tab => content.rootTabs.tabBarTapped(tab)
            }
        }
    }

    // A tap on the shown tab takes its stack back to its first page.
    function popToRoot(page: Item): void {
        const library = page as LibraryView;
        const playlists = page as PlaylistsView;
        const settings = page as SettingsView;
        const search = page as StackView;
        if (library)
            library.popToRoot();
        else if (playlists)
            playlists.popToRoot();
        else if (settings)
            settings.popToRoot();
        else if (search)
            search.pop(null);
    }

    function pageFor(tab: int): Component {
        switch (tab) {
        case ContentViewModel.Library: return libraryView;
        case ContentViewModel.Playlists: return playlistsView;
        case ContentViewModel.WebDAV: return webDAVView;
        case ContentViewModel.Search: return searchView;
        default: return settingsView;
        }
    }

    Component { id: libraryView; LibraryView { objectName: "libraryPage" } }
    Component { id: playlistsView; PlaylistsView { objectName: "playlistsPage" } }
    Component { id: webDAVView; WebDAVView { objectName: "webdavPage" } }
    // The search tab keeps a stack of its own: a chart opened from its online scope is pushed on it.
    Component {
        id: searchView

        StackView {
            objectName: "searchStack"
            initialItem: SearchView { objectName: "searchPage" }
        }
    }
    Component {
        id: settingsView

        SettingsView {
            objectName: "settingsPage"
            navigation: content.rootTabs
        }
    }

    Component {
        id: miniPlayerView

        MiniPlayerView {
            onNowPlayingRequested: content.rootTabs.showNowPlaying = true
        }
    }

    Component {
        id: nowPlayingView

        NowPlayingView {
            onDismissRequested: content.rootTabs.showNowPlaying = false
        }
    }
}
