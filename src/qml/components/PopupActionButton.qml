pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Lyrabox

// A full-width button of a pop-up card: the main action filled with the primary colour and a
// white label ("知道了", "立即更新"), or a secondary one outlined in faint secondary text with an
// optional symbol before its label ("稍后提醒", "跳过此版本"). It dims while pressed; focus
// shows as a ring.
T.AbstractButton {
    id: button

    property appTheme theme: ThemeScope.theme
    property bool filled: false
    property string symbol: ""

    implicitWidth: row.implicitWidth + 32
    implicitHeight: row.implicitHeight + (filled ? 28 : 20)
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    opacity: down ? 0.7 : 1
    Accessible.name: text

    contentItem: Item {}
    background: Rectangle {
        radius: button.filled ? 12 : 10
        color: button.filled ? button.theme.primaryColor : "transparent"
        border.width: button.filled ? 0 : 1
        border.color: ColorOpacity.scaled(button.theme.secondaryTextColor, 0.3)

        Rectangle {
            visible: button.visualFocus
            anchors.fill: parent
            anchors.margins: -3
            radius: parent.radius + 3
            color: "transparent"
            border.width: 2
            border.color: button.theme.look.accentSymbolColor
        }
    }
    Row {
        id: row
        anchors.centerIn: parent
        spacing: button.theme.look.space.tight

        SymbolIcon {
            anchors.verticalCenter: parent.verticalCenter
            visible: button.symbol.length > 0
            symbol: button.symbol
            size: 15
            color: label.color
        }
        Text {
            id: label
            anchors.verticalCenter: parent.verticalCenter
            text: button.text
            textFormat: Text.PlainText
            font.pixelSize: button.filled ? button.theme.look.text.body : button.theme.look.text.subheadline
            font.bold: button.filled
            color: button.filled ? button.theme.look.symbolOnAccentColor : button.theme.secondaryTextColor
        }
    }
}
