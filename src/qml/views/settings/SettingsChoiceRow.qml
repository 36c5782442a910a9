pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Lyrabox

// One option of a settings choice: its title and, on the chosen one, a check mark in the accent.
T.AbstractButton {
    id: row

    property appTheme theme: ThemeScope.theme
    property string title
    property bool selected: false

    width: parent ? parent.width : implicitWidth
    implicitWidth: label.implicitWidth + 28 + 32
    implicitHeight: 48
    hoverEnabled: true

    contentItem: Item {
        Rectangle {
            anchors.fill: parent
            color: row.theme.primaryTextColor
            opacity: row.down ? 0.08 : row.hovered ? 0.04 : 0
        }
        ThemedText {
            id: label
            x: 14
            anchors.verticalCenter: parent.verticalCenter
            text: row.title
            font.pixelSize: row.theme.look.text.body
        }
        SymbolIcon {
            objectName: "choiceMark"
            anchors.right: parent.right
            anchors.rightMargin: row.theme.look.space.relaxed
            anchors.verticalCenter: parent.verticalCenter
            visible: row.selected
            symbol: "checkmark"
            color: row.theme.look.accentSymbolColor
            size: 16
        }
    }
}
