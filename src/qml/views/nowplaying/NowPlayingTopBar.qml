pragma ComponentBehavior: Bound
import QtQuick
import Lyrabox

// Three page dots in the middle; the sleep-timer button (with the time left while a timer runs)
// and the more-options button at the trailing edge.
Item {
    id: bar

    required property appTheme theme
    ThemeScope.theme: bar.theme
    required property int currentPage

    signal sleepTimerRequested()
    signal moreOptionsRequested()

    implicitHeight: 24 + 16 + 8

    Row {
        objectName: "pageDots"
        anchors.centerIn: parent
        anchors.verticalCenterOffset: 4
        spacing: bar.theme.look.space.compact

        Repeater {
            model: 3

            Rectangle {
                required property int index
                readonly property bool current: index === bar.currentPage
                anchors.verticalCenter: parent.verticalCenter
                width: current ? 8 : 6
                height: width
                radius: width / 2
                color: current ? ThemeScope.theme.look.stageTextColor : ThemeScope.theme.look.stageHandleColor

                Behavior on width { NumberAnimation { duration: 200; easing.type: Easing.InOutQuad } }
                Behavior on color { ColorAnimation { duration: 200 } }
            }
        }
    }

    Row {
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        anchors.verticalCenterOffset: 4
        spacing: bar.theme.look.space.medium

        ScaleButton {
            id: sleepTimerButton
            objectName: "sleepTimerButton"
            onClicked: bar.sleepTimerRequested()

            ThemedToolTip {
                visible: sleepTimerButton.hovered
                text: "定时关闭"
            }

            contentItem: Row {
                spacing: bar.theme.look.space.tight

                Text {
                    objectName: "sleepTimerRemaining"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: SleepTimerService.isActive
                    text: SleepTimerService.remainingText
                    color: ThemeScope.theme.look.stageAccentColor
                    font.pixelSize: bar.theme.look.text.footnote
                }
                Item {
                    width: 24
                    height: 24

                    SymbolIcon {
                        anchors.centerIn: parent
                        visible: !bar.theme.isKawaiiPink
                        symbol: "timer"
                        size: 22
                        color: SleepTimerService.isActive ? ThemeScope.theme.look.stageAccentColor : ThemeScope.theme.look.stageSecondaryTextColor
                    }
                    Image {
                        anchors.fill: parent
                        visible: bar.theme.isKawaiiPink
                        source: visible ? KawaiiIcon.source("sleepTimer") : ""
                        sourceSize.width: 48
                        sourceSize.height: 48
                        fillMode: Image.PreserveAspectFit
                        opacity: SleepTimerService.isActive ? 1 : 0.5
                    }
                }
            }
        }

        ScaleButton {
            id: moreOptionsButton
            objectName: "moreOptionsButton"
            onClicked: bar.moreOptionsRequested()

            ThemedToolTip {
                visible: moreOptionsButton.hovered
                text: "更多选项"
            }

            contentItem: Item {
                implicitWidth: 24
                implicitHeight: 24

                SymbolIcon {
                    anchors.centerIn: parent
                    visible: !bar.theme.isKawaiiPink
                    symbol: "ellipsis"
                    size: 22
                    color: ThemeScope.theme.look.stageSecondaryTextColor
                }
                Image {
                    anchors.fill: parent
                    visible: bar.theme.isKawaiiPink
                    source: visible ? KawaiiIcon.source("share") : ""
                    sourceSize.width: 48
                    sourceSize.height: 48
                    fillMode: Image.PreserveAspectFit
                }
            }
        }
    }
}
