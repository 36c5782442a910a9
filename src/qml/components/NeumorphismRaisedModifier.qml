import QtQuick
import Lyrabox

// A surface-coloured card lifted off the background: a light shadow to the upper left and a dark
// one to the lower right. Lay it behind content (anchors.fill).
ShadowedPlate {
    id: card

    required property appTheme theme
    property real cornerRadius: 12
    // Multiplies the opacity of both shadows.
    property real intensity: 1.0

    radius: cornerRadius
    fillColor: theme.surfaceColor
    shadowColor: ColorOpacity.scaled(theme.lightShadow, intensity)
    shadowRadius: 6
    shadowOffset: Qt.point(-2, -2)
    secondShadowColor: ColorOpacity.scaled(theme.darkShadow, intensity)
    secondShadowRadius: 6
    secondShadowOffset: Qt.point(2, 2)
}
