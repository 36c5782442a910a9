pragma ComponentBehavior: Bound
import QtQuick
import Lyrabox

// The theme's card behind content: raised in the neumorphic look, the kawaii card otherwise (with
// this radius, 12 by default, in both).
ShadowedPlate {
    id: card

    property appTheme theme: ThemeScope.theme
    property real cornerRadius: 12

    look: theme.look.card
    radius: cornerRadius
}
