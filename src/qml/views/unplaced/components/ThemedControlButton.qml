pragma ComponentBehavior: Bound
import QtQuick
import Lyrabox

// A round transport button for any symbol: a raised surface disc in the neumorphic look, a
// surface disc with a thin primary outline otherwise.
ScaleButton {
    id: button

    property appTheme theme: ThemeScope.theme
    required property string systemName
    property real size: 48
    // The symbol's share of the disc's diameter, and its colour.
    property real symbolScale: 0.4
    property color tint: theme.useNeumorphism ? theme.primaryTextColor : theme.primaryColor

    contentItem: Item {
        implicitWidth: button.size
        implicitHeight: button.size

        ShadowedPlate {
            anchors.fill: parent
            look: button.theme.look.controlDisc
            radius: button.size / 2
        }
        SymbolIcon {
            anchors.centerIn: parent
            symbol: button.systemName
            color: button.tint
            size: button.size * button.symbolScale
        }
    }
}
