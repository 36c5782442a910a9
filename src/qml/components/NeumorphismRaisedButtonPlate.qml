import QtQuick
import Lyrabox

// The plate of a neumorphic button: raised at rest, sunk with a faint outline while pressed.
ShadowedPlate {
    required property appTheme theme
    property bool pressed: false

    radius: 10
    fillColor: theme.surfaceColor
    borderColor: ColorOpacity.scaled(theme.darkShadow, 0.2)
    borderWidth: pressed ? 1 : 0
    shadowColor: pressed ? ColorOpacity.scaled(theme.darkShadow, 0.2) : theme.lightShadow
    shadowRadius: pressed ? 2 : 5
    shadowOffset: pressed ? Qt.point(2, 2) : Qt.point(-3, -3)
    secondShadowColor: pressed ? ColorOpacity.scaled(theme.lightShadow, 0.5) : theme.darkShadow
    secondShadowRadius: pressed ? 2 : 5
    secondShadowOffset: pressed ? Qt.point(-2, -2) : Qt.point(3, 3)
}
