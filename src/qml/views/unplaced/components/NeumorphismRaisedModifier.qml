pragma ComponentBehavior: Bound
import QtQuick
import Lyrabox

// A surface-coloured card lifted off the background: a light shadow to the upper left and a dark
// one to the lower right. Lay it behind content (anchors.fill).
ShadowedPlate {
    id: card

    property appTheme theme: ThemeScope.theme
    property real cornerRadius: 12
    // Multiplies the opacity of both shadows.
    property real intensity: 1.0

    look: theme.look.raisedCard
    radius: cornerRadius
    shadowColor: ColorOpacity.scaled(look.shadowColor, intensity)
    secondShadowColor: ColorOpacity.scaled(look.secondShadowColor, intensity)
}
