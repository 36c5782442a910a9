import QtQuick
import Lyrabox

// A flat surface-coloured card with a thin primary-colour border and a soft drop shadow in the
// theme's light shadow colour.
ShadowedPlate {
    required property appTheme theme
    property real cornerRadius: 16

    radius: cornerRadius
    fillColor: theme.surfaceColor
    borderColor: ColorOpacity.scaled(theme.primaryColor, 0.3)
    borderWidth: 1
    shadowColor: theme.lightShadow
    shadowRadius: 8
    shadowOffset: Qt.point(0, 4)
}
