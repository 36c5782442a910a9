pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Lyrabox

// The stand-alone play queue, drawn with the themed kit: "正在播放" with the current song, then
// "接下来播放" with the songs after it (a click plays one). The library queue is shown whenever it
// has entries, else the online queue; with both empty, the empty state. No screen of the window
// places it; the now-playing screen's own queue page is what users see there.
Item {
    id: view

    required property appTheme theme
    property QueueViewModel viewModel: QueueViewModel {}

    ThemeScope.theme: theme
    implicitWidth: 430
    implicitHeight: 700

    ThemedBackground {
        anchors.fill: parent
    }
    ThemedNavigationBar {
        id: bar

        width: parent.width
        title: "播放队列"
    }

    EmptyStateView {
        objectName: "queueEmptyState"
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        visible: view.viewModel.body === QueueViewModel.Empty
        title: "队列为空"
        systemImage: "list.bullet"
        description: "播放歌曲后会显示在这里"
    }

    // The current song and the "接下来播放" caption stay above the list of what comes next.
    Column {
        id: librarySections

        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: view.theme.look.space.large
        anchors.rightMargin: view.theme.look.space.large
        visible: view.viewModel.body === QueueViewModel.Library

        ThemedSectionHeader {
            objectName: "queueNowPlayingHeader"
            width: parent.width
            visible: view.viewModel.nowPlayingSongs.count > 0
            title: "正在播放"
        }
        Repeater {
            model: librarySections.visible ? view.viewModel.nowPlayingSongs : null

            PlaylistSongRow {
                objectName: "queueNowPlayingRow"
                width: librarySections.width
            }
        }
        ThemedSectionHeader {
            objectName: "queueUpNextHeader"
            width: parent.width
            visible: view.viewModel.upcomingSongs.count > 0
            title: "接下来播放"
        }
    }

    ListView {
        id: libraryList

        objectName: "queueLibraryList"
        anchors.top: librarySections.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: view.theme.look.space.large
        anchors.rightMargin: view.theme.look.space.large
        visible: view.viewModel.body === QueueViewModel.Library
        clip: true
        model: visible ? view.viewModel.upcomingSongs : null
        ScrollBar.vertical: ScrollBar {}

        delegate: PlaylistSongRow {
            id: upcoming

            required property int index

            objectName: "queueUpcomingRow" + index
            width: libraryList.width

            TapHandler {
                onTapped: view.viewModel.playUpcoming(upcoming.index)
            }
        }
    }

    Column {
        id: onlineSections

        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: view.theme.look.space.large
        anchors.rightMargin: view.theme.look.space.large
        visible: view.viewModel.body === QueueViewModel.Online

        ThemedSectionHeader {
            width: parent.width
            visible: view.viewModel.nowPlayingOnlineSongs.count > 0
            title: "正在播放"
        }
        Repeater {
            model: onlineSections.visible ? view.viewModel.nowPlayingOnlineSongs : null

            ThemedOnlineSongRow {
                required property url coverSource

                width: onlineSections.width
                coverUrl: coverSource
            }
        }
        ThemedSectionHeader {
            width: parent.width
            visible: view.viewModel.upcomingOnlineSongs.count > 0
            title: "接下来播放"
        }
    }

    ListView {
        id: onlineList

        objectName: "queueOnlineList"
        anchors.top: onlineSections.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: view.theme.look.space.large
        anchors.rightMargin: view.theme.look.space.large
        visible: view.viewModel.body === QueueViewModel.Online
        clip: true
        model: visible ? view.viewModel.upcomingOnlineSongs : null
        ScrollBar.vertical: ScrollBar {}

        delegate: ThemedOnlineSongRow {
            id: upcomingOnline

            required property int index
            required property url coverSource

            objectName: "queueUpcomingOnlineRow" + index
            width: onlineList.width
            coverUrl: coverSource

            TapHandler {
                onTapped: view.viewModel.playUpcomingOnline(upcomingOnline.index)
            }
        }
    }
}
