pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Lyrabox

// A text button of a bar ("取消", "保存", "删除(3)"): the accent colour, bold when it is the
// bar's main action, red when destructive, faded while disabled; focus shows as an underline.
// Both colours are their readable forms: the plain accent (a pale yellow) or red would be faint
// on the bar.
T.AbstractButton {
    id: button

    property appTheme theme: ThemeScope.theme
    property bool emphasised: false
    property bool destructive: false

    implicitWidth: label.implicitWidth + 16
    implicitHeight: 36
    focusPolicy: Qt.StrongFocus
    opacity: enabled ? (down ? 0.6 : 1) : 0.4

    contentItem: Item {}
    Text {
        id: label
        anchors.centerIn: parent
        text: button.text
        textFormat: Text.PlainText
        font.pixelSize: button.theme.look.text.callout
        font.bold: button.emphasised
        color: button.destructive ? button.theme.look.readableDestructiveColor : button.theme.look.accentTextColor
    }
    Rectangle {
        visible: button.visualFocus
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        width: label.width
        height: 2
        color: label.color
    }
}
