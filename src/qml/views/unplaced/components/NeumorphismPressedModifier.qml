pragma ComponentBehavior: Bound
import QtQuick
import Lyrabox

// A surface-coloured card pressed into the background: two soft hairline edges inside it (dark
// along the top and left, light along the bottom and right) and two small shadows.
ShadowedPlate {
    id: card

    property appTheme theme: ThemeScope.theme
    property real cornerRadius: 12
    // Multiplies the opacity of edges and shadows.
    property real intensity: 1.0

    look: theme.look.pressedCard
    radius: cornerRadius
    shadowColor: ColorOpacity.scaled(look.shadowColor, intensity)
    secondShadowColor: ColorOpacity.scaled(look.secondShadowColor, intensity)

    InsetEdges {
        anchors.fill: parent
        radius: card.cornerRadius
        darkColor: ColorOpacity.scaled(card.theme.darkShadow, 0.1 * card.intensity)
        lightColor: ColorOpacity.scaled(card.theme.lightShadow, 0.3 * card.intensity)
        lineWidth: 1
        blur: 1
    }
}
