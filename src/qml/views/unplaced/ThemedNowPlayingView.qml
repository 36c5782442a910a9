pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Lyrabox

// The theme-styled full-screen player, ready for whoever presents it (no screen of the
// application does): a close button, "正在播放" and a theme switch; the plain or cassette cover;
// title and artist; a seek bar that seeks on release with elapsed and total time; previous,
// play/pause and next. A drag down anywhere but on the controls moves the whole screen with it
// and closes it when let go more than 150 points below where it began. Hearts float over the
// backdrop outside the neumorphic look. Emits dismissRequested to be closed.
Item {
    id: screen

    objectName: "themedNowPlayingView"

    required property appTheme theme
    ThemeScope.theme: screen.theme
    readonly property ThemedNowPlayingViewModel viewModel: model

    signal dismissRequested()

    ThemedNowPlayingViewModel {
        id: model

        onDismissRequested: screen.dismissRequested()
    }

    Item {
        id: sliding

        width: screen.width
        height: screen.height
        y: model.gestureOffset

        Behavior on y {
            SpringAnimation { spring: 5; damping: 0.5; epsilon: 0.2 }
        }

        ThemedWashBackground {
            anchors.fill: parent
        }
        FloatingHeartsView {
            anchors.fill: parent
            visible: !screen.theme.useNeumorphism
            opacity: 0.6
        }

        // The dismiss drag: anywhere the controls do not take the press.
        MouseArea {
            id: dismissArea

            objectName: "dismissArea"
            anchors.fill: parent
            property point start

            onPressed: mouse => start = mapToItem(screen, mouse.x, mouse.y)
            onPositionChanged: mouse => {
                const at = mapToItem(screen, mouse.x, mouse.y);
                model.moveDismissDrag(at.x - start.x, at.y - start.y);
            }
            onReleased: mouse => {
                const at = mapToItem(screen, mouse.x, mouse.y);
                model.endDismissDrag(at.x - start.x, at.y - start.y);
            }
            onCanceled: model.endDismissDrag(0, 0)
        }

        ColumnLayout {
            anchors.fill: parent
            anchors.leftMargin: 30
            anchors.rightMargin: 30
            spacing: 0

            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: screen.theme.look.space.large

                ThemedControlButton {
                    objectName: "themedCloseButton"
                    systemName: "chevron.down"
                    size: 44
                    tint: screen.theme.secondaryTextColor
                    Accessible.name: "关闭"
                    onClicked: screen.dismissRequested()
                }
                Item { Layout.fillWidth: true }
                Text {
                    text: "正在播放"
                    font.pixelSize: screen.theme.look.text.body
                    font.weight: Font.DemiBold
                    color: screen.theme.primaryTextColor
                }
                Item { Layout.fillWidth: true }
                ThemedControlButton {
                    objectName: "themedThemeButton"
                    systemName: model.themeIcon(screen.theme)
                    size: 44
                    tint: screen.theme.primaryColor
                    Accessible.name: "切换主题"
                    onClicked: ThemeManager.toggleTheme()
                }
            }

            Item { Layout.fillHeight: true }

            ThemedCassetteCover {
                objectName: "themedCover"
                Layout.alignment: Qt.AlignHCenter
                source: model.coverSource
                size: Math.min(screen.width - 80, 300)
            }

            ColumnLayout {
                Layout.fillWidth: true
                Layout.topMargin: 30
                spacing: screen.theme.look.space.small

                Text {
                    objectName: "themedTitle"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: model.currentTitle
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pixelSize: screen.theme.look.text.title2
                    font.bold: true
                    color: screen.theme.primaryTextColor
                }
                Text {
                    objectName: "themedArtist"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: model.currentArtist
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pixelSize: screen.theme.look.text.body
                    color: screen.theme.secondaryTextColor
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                Layout.topMargin: 30
                spacing: screen.theme.look.space.small

                ThemedProgressBar {
                    objectName: "themedProgressBar"
                    Layout.fillWidth: true
                    progress: model.barProgress
                    isDragging: model.isDragging
                    onProgressRequested: fraction => model.dragBar(fraction)
                    onEditingChanged: editing => {
                        if (!editing)
                            model.releaseBar();
                    }
                }
                RowLayout {
                    Layout.fillWidth: true

                    Text {
                        objectName: "themedElapsed"
                        text: model.elapsedText
                        font.pixelSize: screen.theme.look.text.caption
                        color: screen.theme.secondaryTextColor
                    }
                    Item { Layout.fillWidth: true }
                    Text {
                        objectName: "themedDuration"
                        text: model.durationText
                        font.pixelSize: screen.theme.look.text.caption
                        color: screen.theme.secondaryTextColor
                    }
                }
            }

            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: 30
                Layout.bottomMargin: 40
                spacing: 0

                Item { Layout.fillWidth: true }
                ThemedControlButton {
                    objectName: "themedPreviousButton"
                    systemName: "backward.fill"
                    size: 52
                    symbolScale: 0.35
                    Accessible.name: "上一首"
                    onClicked: model.previous()
                }
                Item { Layout.fillWidth: true }
                ThemedPlayButton {
                    objectName: "themedPlayButton"
                    isPlaying: model.isPlaying
                    size: 80
                    Accessible.name: model.isPlaying ? "暂停" : "播放"
                    onClicked: model.togglePlayPause()
                }
                Item { Layout.fillWidth: true }
                ThemedControlButton {
                    objectName: "themedNextButton"
                    systemName: "forward.fill"
                    size: 52
                    symbolScale: 0.35
                    Accessible.name: "下一首"
                    onClicked: model.next()
                }
                Item { Layout.fillWidth: true }
            }
        }
    }
}
