import QtQuick
import Lyrabox

// A round transport button for any symbol: a raised surface disc in the neumorphic look, a
// surface disc with a thin primary outline otherwise.
ScaleButton {
    id: button

    property appTheme theme: ThemeManager.currentTheme
    required property string systemName
    property real size: 48

    contentItem: Item {
        implicitWidth: button.size
        implicitHeight: button.size

        ShadowedPlate {
            anchors.fill: parent
            radius: button.size / 2
            fillColor: button.theme.surfaceColor
            borderColor: ColorOpacity.scaled(button.theme.primaryColor, 0.3)
            borderWidth: button.theme.useNeumorphism ? 0 : 1
            shadowColor: button.theme.useNeumorphism ? button.theme.lightShadow : "transparent"
            shadowRadius: 5
            shadowOffset: Qt.point(-2, -2)
            secondShadowColor: button.theme.useNeumorphism ? button.theme.darkShadow : "transparent"
            secondShadowRadius: 5
            secondShadowOffset: Qt.point(2, 2)
        }
        SymbolIcon {
            anchors.centerIn: parent
            symbol: button.systemName
            color: button.theme.useNeumorphism ? button.theme.primaryTextColor : button.theme.primaryColor
            size: button.size * 0.4
        }
    }
}
