pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Lyrabox

// An icon-only button of a bar: a symbol in the accent colour (or the given tint), faded while
// disabled, with a tooltip naming what it does; focus shows as a ring.
T.AbstractButton {
    id: button

    property appTheme theme: ThemeScope.theme
    required property string symbol
    required property string toolTip
    property color tint: theme.look.accentSymbolColor
    property real symbolSize: 22

    implicitWidth: 36
    implicitHeight: 36
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    opacity: enabled ? (down ? 0.6 : 1) : 0.4
    Accessible.name: toolTip

    ThemedToolTip {
        theme: button.theme
        visible: button.hovered && button.toolTip.length > 0
        text: button.toolTip
    }

    contentItem: Item {}
    SymbolIcon {
        anchors.centerIn: parent
        symbol: button.symbol
        color: button.tint
        size: button.symbolSize
    }
    Rectangle {
        visible: button.visualFocus
        anchors.fill: parent
        radius: width / 2
        color: "transparent"
        border.width: 2
        border.color: button.theme.look.accentSymbolColor
    }
}
