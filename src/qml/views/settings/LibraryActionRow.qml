pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Lyrabox

// A row of the library screen: a coloured symbol, the title, and at the trailing end a chevron, a
// spinning indicator while `busy`, or nothing. A destructive row is drawn in the warning colour.
T.AbstractButton {
    id: row

    property appTheme theme: ThemeScope.theme
    property string symbol
    property color symbolColor: theme.look.accentSymbolColor
    property string title
    property bool chevron: true
    property bool busy: false
    property bool destructive: false

    width: parent ? parent.width : implicitWidth
    implicitWidth: label.implicitWidth + 90
    implicitHeight: 48
    opacity: enabled ? 1 : 0.5
    hoverEnabled: true

    contentItem: Item {
        Rectangle {
            anchors.fill: parent
            color: row.theme.primaryTextColor
            opacity: row.down ? 0.08 : row.hovered ? 0.04 : 0
        }
        SymbolIcon {
            id: icon
            x: 14
            anchors.verticalCenter: parent.verticalCenter
            symbol: row.symbol
            color: row.destructive ? row.theme.look.destructiveColor : row.symbolColor
            size: 20
        }
        Text {
            id: label
            anchors.left: icon.right
            anchors.leftMargin: row.theme.look.space.medium
            anchors.verticalCenter: parent.verticalCenter
            text: row.title
            textFormat: Text.PlainText
            font.pixelSize: row.theme.look.text.body
            color: row.destructive ? row.theme.look.destructiveColor : row.theme.primaryTextColor
        }
        SymbolIcon {
            anchors.right: parent.right
            anchors.rightMargin: row.theme.look.space.relaxed
            anchors.verticalCenter: parent.verticalCenter
            visible: row.chevron && !row.busy
            symbol: "chevron.right"
            color: row.theme.secondaryTextColor
            size: 12
        }
        BusyIndicator {
            objectName: row.objectName + "Busy"
            anchors.right: parent.right
            anchors.rightMargin: row.theme.look.space.small
            anchors.verticalCenter: parent.verticalCenter
            width: 28
            height: 28
            visible: row.busy
            running: row.busy
        }
    }
}
