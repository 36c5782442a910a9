import QtQuick
import Lyrabox

// A round transport button for any symbol: a raised surface disc in the neumorphic look, a
// surface disc with a thin primary outline otherwise.
ScaleButton {
    id: button

    property appTheme theme: ThemeScope.theme
    required property string systemName
    property real size: 48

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
            color: button.theme.useNeumorphism ? button.theme.primaryTextColor : button.theme.primaryColor
            size: button.size * 0.4
        }
    }
}
