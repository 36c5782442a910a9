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

    component SectionHeader: ThemedSectionHeader {
        width: ListView.view ? ListView.view.width : implicitWidth
    }

    ListView {
        id: libraryList

        objectName: "queueLibraryList"
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        visible: view.viewModel.body === QueueViewModel.Library
        clip: true
        model: visible ? view.viewModel.upcomingSongs : null
        ScrollBar.vertical: ScrollBar {}

        header: Column {
            width: libraryList.width

            SectionHeader {
                objectName: "queueNowPlayingHeader"
                visible: view.viewModel.nowPlayingSongs.count > 0
                title: "正在播放"
            }
            Repeater {
                model: view.viewModel.nowPlayingSongs

                PlaylistSongRow {
                    objectName: "queueNowPlayingRow"
                    width: libraryList.width
                }
            }
            SectionHeader {
                objectName: "queueUpNextHeader"
                visible: view.viewModel.upcomingSongs.count > 0
                title: "接下来播放"
            }
        }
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

    ListView {
        id: onlineList

        objectName: "queueOnlineList"
        anchors.fill: libraryList
        visible: view.viewModel.body === QueueViewModel.Online
        clip: true
        model: visible ? view.viewModel.upcomingOnlineSongs : null
        ScrollBar.vertical: ScrollBar {}

        header: Column {
            width: onlineList.width

            SectionHeader {
                visible: view.viewModel.nowPlayingOnlineSongs.count > 0
                title: "正在播放"
            }
            Repeater {
                model: view.viewModel.nowPlayingOnlineSongs

                ThemedOnlineSongRow {
                    required property url coverSource

                    width: onlineList.width
                    coverUrl: coverSource
                }
            }
            SectionHeader {
                visible: view.viewModel.upcomingOnlineSongs.count > 0
                title: "接下来播放"
            }
        }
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
