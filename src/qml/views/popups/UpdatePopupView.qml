pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Lyrabox

// The optional-update card over a dimmed window: the icon, "发现新版本" with the installed and the
// offered version, the release notes (scrolling past 200 points) and the three choices. A click
// on the dimmed area is "稍后再说". The view only reports; its owner acts.
Item {
    id: view

    required property appTheme theme
    ThemeScope.theme: view.theme
    required property string versionLine
    required property string releaseNotes
    required property bool hasReleaseNotes

    signal updateRequested()
    signal skipRequested()
    signal laterRequested()

    Rectangle {
        objectName: "updateBackdrop"
        anchors.fill: parent
        color: view.theme.look.veilColor
        opacity: 0.5

        MouseArea {
            anchors.fill: parent
            onClicked: view.laterRequested()
        }
    }

    ShadowedPlate {
        anchors.fill: card
        radius: view.theme.look.corner.dialog
        fillColor: view.theme.backgroundColor
        shadowColor: ColorOpacity.scaled(view.theme.look.veilColor, 0.2)
        shadowRadius: 20
        shadowOffset: Qt.point(0, 10)
    }

    Item {
        id: card

        objectName: "updateCard"
        readonly property color fillColor: view.theme.backgroundColor
        width: Math.min(view.width - 48, 520)
        height: column.implicitHeight
        anchors.centerIn: parent

        // Clicks on the card never reach the backdrop.
        MouseArea {
            anchors.fill: parent
        }

        Column {
            id: column
            width: parent.width

            Item {
                width: parent.width
                height: 24 + 80

                Rectangle {
                    anchors.horizontalCenter: parent.horizontalCenter
                    y: 24
                    width: 80
                    height: 80
                    radius: 40
                    color: ColorOpacity.scaled(view.theme.primaryColor, 0.15)

                    SymbolIcon {
                        anchors.centerIn: parent
                        symbol: "arrow.up.circle.fill"
                        size: 44
                        color: view.theme.look.accentSymbolColor
                    }
                }
            }
            Column {
                width: parent.width
                topPadding: view.theme.look.space.large
                spacing: view.theme.look.space.small

                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: "发现新版本"
                    textFormat: Text.PlainText
                    font.pixelSize: view.theme.look.text.title2
                    font.bold: true
                    color: view.theme.primaryTextColor
                }
                Text {
                    objectName: "updateVersionLine"
                    visible: view.versionLine.length > 0
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: view.versionLine
                    textFormat: Text.PlainText
                    font.pixelSize: view.theme.look.text.subheadline
                    color: view.theme.secondaryTextColor
                }
            }
            Item {
                visible: view.hasReleaseNotes
                width: parent.width
                height: visible ? notesBox.height + 16 : 0

                Rectangle {
                    id: notesBox

                    x: 20
                    y: 16
                    width: parent.width - 40
                    height: Math.min(notes.implicitHeight, 200)
                    radius: view.theme.look.corner.card
                    color: ColorOpacity.scaled(view.theme.surfaceColor, 0.5)

                    Flickable {
                        objectName: "updateReleaseNotes"
                        anchors.fill: parent
                        contentHeight: notes.implicitHeight
                        clip: true
                        boundsBehavior: Flickable.StopAtBounds
                        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

                        Text {
                            id: notes
                            width: notesBox.width
                            padding: view.theme.look.space.large
                            text: view.releaseNotes
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font.pixelSize: view.theme.look.text.callout
                            color: view.theme.secondaryTextColor
                        }
                    }
                }
            }
            Column {
                width: parent.width
                padding: view.theme.look.space.wide
                spacing: view.theme.look.space.medium

                PopupActionButton {
                    objectName: "updateNowButton"
                    width: parent.width - 40
                    filled: true
                    text: "立即更新"
                    onClicked: view.updateRequested()
                }
                Row {
                    width: parent.width - 40
                    spacing: view.theme.look.space.medium

                    PopupActionButton {
                        objectName: "skipVersionButton"
                        width: (parent.width - 12) / 2
                        text: "跳过此版本"
                        onClicked: view.skipRequested()
                    }
                    PopupActionButton {
                        objectName: "updateLaterButton"
                        width: (parent.width - 12) / 2
                        text: "稍后再说"
                        onClicked: view.laterRequested()
                    }
                }
            }
        }
    }
}
