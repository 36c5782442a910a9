pragma ComponentBehavior: Bound
import QtQuick
import Lyrabox

// The large round play/pause button: a raised surface disc with the symbol in the primary colour
// in the neumorphic look, a white symbol on a primary-colour gradient disc otherwise. The play
// triangle sits 2 points right of the centre so it looks centred.
ScaleButton {
    id: button

    property appTheme theme: ThemeScope.theme
    required property bool isPlaying
    property real size: 72

    contentItem: Item {
        implicitWidth: button.size
        implicitHeight: button.size

        ShadowedPlate {
            anchors.fill: parent
            look: button.theme.look.playDisc
            radius: button.size / 2
        }
        Rectangle {
            visible: !button.theme.useNeumorphism
            anchors.fill: parent
            radius: width / 2
            rotation: -45
            gradient: Gradient {
                GradientStop { position: 0.0; color: ColorOpacity.scaled(button.theme.primaryColor, 0.8) }
                GradientStop { position: 1.0; color: button.theme.primaryColor }
            }
        }
        SymbolIcon {
            anchors.centerIn: parent
            anchors.horizontalCenterOffset: button.isPlaying ? 0 : 2
            symbol: button.isPlaying ? "pause.fill" : "play.fill"
            color: button.theme.useNeumorphism ? button.theme.primaryColor : button.theme.look.onAccentColor
            size: button.size * 0.4
        }
    }
}
