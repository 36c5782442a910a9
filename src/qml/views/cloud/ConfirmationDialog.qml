pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lyrabox

// A question over the screen: a title, a message and two answers. The dimmed background takes
// every click, so nothing behind it acts while it asks; Esc is the cancel answer.
Rectangle {
    id: dialog

    // The floating mini player steps aside while this covers the tab.
    CoveringSheet.shown: visible

    property string title: ""
    property string message: ""
    property string confirmText: "删除"
    property bool destructive: true
    property appTheme theme: ThemeScope.theme

    signal confirmed()
    signal cancelled()

    anchors.fill: parent
    color: ColorOpacity.scaled(dialog.theme.look.veilColor, 0.35)
    z: 100

    Keys.onEscapePressed: dialog.cancelled()
    Component.onCompleted: forceActiveFocus()

    MouseArea {
        anchors.fill: parent
    }
    Pane {
        anchors.centerIn: parent
        width: Math.min(dialog.width - 48, 320)

        ColumnLayout {
            width: parent.width
            spacing: dialog.theme.look.space.medium

            Label {
                Layout.fillWidth: true
                text: dialog.title
                textFormat: Text.PlainText
                font.pixelSize: dialog.theme.look.text.body
                font.bold: true
                horizontalAlignment: Text.AlignHCenter
            }
            Label {
                Layout.fillWidth: true
                visible: dialog.message.length > 0
                text: dialog.message
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
            }
            RowLayout {
                Layout.fillWidth: true

                ThemedButton {
                    objectName: "cancelConfirmationButton"
                    theme: dialog.theme
                    Layout.fillWidth: true
                    text: "取消"
                    onClicked: dialog.cancelled()
                }
                ThemedButton {
                    objectName: "confirmConfirmationButton"
                    theme: dialog.theme
                    Layout.fillWidth: true
                    text: dialog.confirmText
                    labelColor: dialog.destructive ? dialog.theme.look.destructiveColor : dialog.theme.primaryTextColor
                    onClicked: dialog.confirmed()
                }
            }
        }
    }
}
