pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Qt5Compat.GraphicalEffects
import Lyrabox

// The full-screen page of a mandatory update: the application's icon, "需要更新" with the new
// version, why, the release notes, and one control, "立即更新", which opens the download. Nothing
// on the page closes it; every click stops here. The view only reports; its owner acts.
Item {
    id: view

    required property appTheme theme
    ThemeScope.theme: view.theme
    required property string latestVersionText
    required property string releaseNotes
    required property bool hasReleaseNotes
    required property url appIconSource

    signal updateRequested()

    // Nothing below the page can be reached while it is up.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        hoverEnabled: true
        onWheel: wheel => wheel.accepted = true
    }

    // From the top-left corner to the bottom-right one.
    LinearGradient {
        anchors.fill: parent
        start: Qt.point(0, 0)
        end: Qt.point(width, height)
        gradient: Gradient {
            GradientStop { position: 0; color: ColorOpacity.scaled(view.theme.primaryColor, 0.8) }
            GradientStop { position: 0.5; color: ColorOpacity.scaled(view.theme.primaryColor, 0.4) }
            GradientStop { position: 1; color: view.theme.backgroundColor }
        }
    }

    Item {
        id: content

        anchors.fill: parent
        anchors.bottomMargin: 48 + button.height

        Column {
            id: block

            width: Math.min(parent.width, 720)
            anchors.centerIn: parent
            spacing: 32

            Item {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 120
                height: 120

                DropShadow {
                    anchors.fill: icon
                    visible: icon.visible
                    source: icon
                    color: ColorOpacity.scaled(view.theme.look.veilColor, 0.2)
                    radius: 10
                    samples: 21
                    verticalOffset: 5
                }
                Image {
                    id: icon
                    objectName: "forceUpdateIcon"
                    anchors.fill: parent
                    visible: String(view.appIconSource).length > 0
                    source: view.appIconSource
                    sourceSize.width: 240
                    sourceSize.height: 240
                    fillMode: Image.PreserveAspectFit
                    layer.enabled: true
                    layer.effect: OpacityMask {
                        maskSource: Rectangle { width: 120; height: 120; radius: 24 }
                    }
                }
                Rectangle {
                    anchors.fill: parent
                    visible: !icon.visible
                    radius: view.theme.look.corner.dialog
                    color: view.theme.primaryColor

                    SymbolIcon {
                        anchors.centerIn: parent
                        symbol: "music.note.house.fill"
                        size: 80
                        color: view.theme.look.symbolOnAccentColor
                    }
                }
            }
            Column {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: view.theme.look.space.medium

                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "需要更新"
                    textFormat: Text.PlainText
                    font.pixelSize: view.theme.look.text.largeTitle
                    font.bold: true
                    color: view.theme.primaryTextColor
                }
                Rectangle {
                    objectName: "forceUpdateVersion"
                    anchors.horizontalCenter: parent.horizontalCenter
                    visible: view.latestVersionText.length > 0
                    width: versionText.implicitWidth + 32
                    height: versionText.implicitHeight + 12
                    radius: height / 2
                    color: ColorOpacity.scaled(view.theme.primaryColor, 0.15)

                    Text {
                        id: versionText
                        anchors.centerIn: parent
                        text: view.latestVersionText
                        textFormat: Text.PlainText
                        font.pixelSize: view.theme.look.text.title2
                        color: view.theme.look.accentTextColor
                    }
                }
            }
            Column {
                x: 32
                width: parent.width - 64
                spacing: view.theme.look.space.small

                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: "发现新版本，需要更新后才能继续使用"
                    textFormat: Text.PlainText
                    font.pixelSize: view.theme.look.text.body
                    color: view.theme.secondaryTextColor
                }
                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: "更新后可体验最新功能和性能优化"
                    textFormat: Text.PlainText
                    font.pixelSize: view.theme.look.text.subheadline
                    color: ColorOpacity.scaled(view.theme.secondaryTextColor, 0.7)
                }
            }
            Rectangle {
                objectName: "forceUpdateNotes"
                visible: view.hasReleaseNotes
                x: 24
                width: parent.width - 48
                height: notesColumn.implicitHeight
                radius: view.theme.look.corner.large
                color: view.theme.surfaceColor

                Column {
                    id: notesColumn
                    width: parent.width
                    padding: view.theme.look.space.large
                    spacing: view.theme.look.space.medium

                    Text {
                        text: "更新内容"
                        textFormat: Text.PlainText
                        font.pixelSize: view.theme.look.text.body
                        font.bold: true
                        color: view.theme.primaryTextColor
                    }
                    Flickable {
                        width: parent.width - 32
                        height: Math.min(notes.implicitHeight, 200)
                        contentHeight: notes.implicitHeight
                        clip: true
                        boundsBehavior: Flickable.StopAtBounds
                        ScrollBar.vertical: ScrollBar {}

                        Text {
                            id: notes
                            width: parent.width
                            text: view.releaseNotes
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font.pixelSize: view.theme.look.text.callout
                            color: view.theme.secondaryTextColor
                        }
                    }
                }
            }
        }
    }

    PopupActionButton {
        id: button

        objectName: "forceUpdateButton"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: 32
        anchors.rightMargin: 32
        anchors.bottomMargin: 48
        implicitHeight: 56
        filled: true
        symbol: "arrow.down.circle.fill"
        text: "立即更新"
        onClicked: view.updateRequested()
    }
}
