pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lyrabox

// The full-screen player over the tabs: background and shade, the top bar, three swipe pages
// (queue, cover, lyrics), the seek bar, the transport row and the bottom row; five sheets on top.
// Each opening builds it afresh on the cover page; closing it (收起 or Esc) leaves playback running.
Item {
    id: nowPlaying

    property appTheme theme: ThemeManager.currentTheme
    ThemeScope.theme: nowPlaying.theme
    readonly property var player: LyraboxViewModel.audioPlayer
    readonly property alias viewModel: screenModel

    // Asked by the screen's own close control, or by Esc while no sheet of it is open (an open
    // sheet takes Esc itself).
    signal dismissRequested()

    objectName: "nowPlayingView"
    Keys.onEscapePressed: nowPlaying.dismissRequested()
    // Keys reach the screen from its first frame, not the tab page below it.
    Component.onCompleted: nowPlaying.forceActiveFocus()

    NowPlayingViewModel {
        id: screenModel
    }

    // Opens one sheet after the more-options sheet has gone away.
    function openAfterMoreOptions(sheet: Popup) {
        moreOptions.close();
        pendingSheet.sheet = sheet;
        pendingSheet.restart();
    }

    Timer {
        id: pendingSheet

        property Popup sheet
        interval: 300
        onTriggered: sheet.open()
    }

    // Nothing behind the player takes clicks or wheel turns.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        onWheel: wheel => wheel.accepted = true
    }

    NowPlayingBackground {
        anchors.fill: parent
        theme: nowPlaying.theme
        coverSource: screenModel.coverSource
        usesGradientTile: screenModel.usesGradientTile
        hasSong: screenModel.hasSong
    }

    // Whatever the background shows, the stage's texts stay readable on it.
    Rectangle {
        objectName: "nowPlayingVeil"
        anchors.fill: parent
        color: nowPlaying.theme.look.stageVeilColor
    }
    Rectangle {
        id: shade

        anchors.fill: parent
        readonly property real o: ThemeService.nowPlayingBackgroundOpacity
        gradient: Gradient {
            GradientStop { position: 0; color: ColorOpacity.scaled(nowPlaying.theme.look.veilColor, 0.3 * shade.o) }
            GradientStop { position: 0.5; color: ColorOpacity.scaled(nowPlaying.theme.look.veilColor, 0.5 * shade.o) }
            GradientStop { position: 1; color: ColorOpacity.scaled(nowPlaying.theme.look.veilColor, 0.7 * shade.o) }
        }
    }

    ColumnLayout {
        id: column

        anchors.fill: parent
        anchors.leftMargin: nowPlaying.theme.look.space.extraWide
        anchors.rightMargin: nowPlaying.theme.look.space.extraWide
        anchors.bottomMargin: nowPlaying.theme.look.space.relaxed
        spacing: 0

        NowPlayingTopBar {
            Layout.fillWidth: true
            theme: nowPlaying.theme
            currentPage: screenModel.currentPage
            onSleepTimerRequested: sleepTimer.open()
            onMoreOptionsRequested: moreOptions.open()
        }

        SwipeView {
            id: pages

            objectName: "nowPlayingPages"
            Layout.fillWidth: true
            Layout.preferredHeight: nowPlaying.height * 0.6
            clip: true
            currentIndex: 1
            // The page number lives in the view model; a swipe writes it, a button sets it.
            onCurrentIndexChanged: {
                if (screenModel.currentPage !== currentIndex)
                    screenModel.currentPage = currentIndex;
            }

            Connections {
                target: screenModel

                function onCurrentPageChanged() {
                    pages.setCurrentIndex(screenModel.currentPage);
                }
            }

            // A page is drawn only while some of it is in view. The pages beside the one shown
            // would otherwise be drawn too, clipped away: the lyrics page's blurred lines alone
            // are dozens of offscreen passes, paid when the screen opens on the cover and again
            // at every line change while nobody sees them.
            function inView(page: Item): bool {
                const left = page.x - (pages.contentItem as ListView).contentX;
                return left < pages.width && left + page.width > 0;
            }

            EmbeddedQueuePage {
                id: queuePage

                objectName: "queuePage"
                visible: pages.inView(queuePage)
                queue: screenModel.queue
            }
            CoverPage {
                id: coverPage

                objectName: "coverPage"
                visible: pages.inView(coverPage)
                theme: nowPlaying.theme
                viewModel: screenModel
                coverSize: Math.min(nowPlaying.width - 80, nowPlaying.height * 0.4)
            }
            LyricsPage {
                id: lyricsPage

                objectName: "lyricsPage"
                visible: pages.inView(lyricsPage)
                theme: nowPlaying.theme
                viewModel: screenModel
            }
        }

        Item {
            Layout.fillHeight: true
        }

        ProgressView {
            Layout.fillWidth: true
            viewModel: screenModel
        }

        PlaybackControls {
            Layout.fillWidth: true
            theme: nowPlaying.theme
            viewModel: screenModel
            player: nowPlaying.player
        }

        BottomControls {
            Layout.fillWidth: true
            theme: nowPlaying.theme
            currentPage: screenModel.currentPage
            onPageRequested: page => screenModel.currentPage = page
            onDismissRequested: nowPlaying.dismissRequested()
        }

        Item {
            Layout.preferredHeight: 20
        }
    }

    SleepTimerSheet {
        id: sleepTimer

        objectName: "sleepTimerSheet"
        parent: nowPlaying
        // Esc goes back to the screen once the sheet has gone.
        onClosed: nowPlaying.forceActiveFocus()
    }

    LyricsOffsetSheet {
        id: lyricsOffset

        objectName: "lyricsOffsetSheet"
        parent: nowPlaying
        onClosed: nowPlaying.forceActiveFocus()
        songId: screenModel.currentSongId
        songTitle: screenModel.currentTitle
    }

    MoreOptionsSheet {
        id: moreOptions

        objectName: "moreOptionsSheet"
        parent: nowPlaying
        onClosed: nowPlaying.forceActiveFocus()
        viewModel: screenModel
        onLyricsOffsetRequested: nowPlaying.openAfterMoreOptions(lyricsOffset)
        onEqualizerRequested: nowPlaying.openAfterMoreOptions(equalizer)
        onSettingsRequested: nowPlaying.openAfterMoreOptions(lookSettings)
    }

    NowPlayingSheet {
        id: lookSettings

        objectName: "nowPlayingSettingsSheet"
        parent: nowPlaying
        onClosed: nowPlaying.forceActiveFocus()
        fullHeight: true

        body: Component {
            NowPlayingSettingsView {
                anchors.fill: parent
                theme: nowPlaying.theme
            }
        }
    }

    NowPlayingSheet {
        id: equalizer

        objectName: "equalizerSheet"
        parent: nowPlaying
        onClosed: nowPlaying.forceActiveFocus()
        fullHeight: true

        body: Component {
            EqualizerView {
                anchors.fill: parent
                theme: nowPlaying.theme
                onDoneRequested: equalizer.close()
            }
        }
    }
}
