pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Lyrabox

// One way in on the empty import screen: a symbol and a text on a rounded plate, in what writes on
// the accent when prominent, else the accent's readable forms on a faint grey; compact for the smaller
// "如何添加音乐" button.
T.AbstractButton {
    id: button

    property appTheme theme: ThemeScope.theme
    required property string symbol
    property bool prominent: false
    property bool compact: false

    implicitWidth: label.implicitWidth + (compact ? 40 : 32)
    implicitHeight: label.implicitHeight + (compact ? 20 : 28)
    focusPolicy: Qt.StrongFocus
    opacity: down ? 0.7 : 1

    background: Rectangle {
        radius: button.compact ? 10 : 12
        color: button.prominent ? button.theme.primaryColor : ColorOpacity.scaled(button.theme.secondaryTextColor, 0.12)
        border.width: button.visualFocus ? 2 : 0
        border.color: button.theme.primaryTextColor
    }
    contentItem: Item {
        Row {
            id: label
            anchors.centerIn: parent
            spacing: button.theme.look.space.small

            SymbolIcon {
                anchors.verticalCenter: parent.verticalCenter
                symbol: button.symbol
                size: button.compact ? 15 : 18
                color: button.prominent ? button.theme.look.symbolOnAccentColor : button.theme.look.accentSymbolColor
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: button.text
                textFormat: Text.PlainText
                font.pixelSize: button.compact ? button.theme.look.text.subheadline : button.theme.look.text.body
                font.bold: !button.compact
                color: button.prominent ? button.theme.look.symbolOnAccentColor : button.theme.look.accentTextColor
            }
        }
    }
}
