import QtQuick
import Lyrabox

// The card behind a list row, inset 4 points left and right and 3 above and below, so that rows
// stacked without spacing stand as separate cards. Make it the row's first child (it sizes itself
// from its parent, so give it no anchors) and inset the row's content by the same margins plus its
// own padding. Raised in the neumorphic look; otherwise a translucent surface outlined and shadowed
// in the primary colour.
ShadowedPlate {
    id: card

    property appTheme theme: ThemeManager.currentTheme
    readonly property real horizontalMargin: 4
    readonly property real verticalMargin: 3

    x: horizontalMargin
    y: verticalMargin
    width: parent ? parent.width - 2 * horizontalMargin : 0
    height: parent ? parent.height - 2 * verticalMargin : 0
    radius: 12
    fillColor: theme.useNeumorphism ? theme.surfaceColor : ColorOpacity.scaled(theme.surfaceColor, 0.6)
    borderColor: theme.useNeumorphism ? "transparent" : ColorOpacity.scaled(theme.primaryColor, 0.2)
    borderWidth: theme.useNeumorphism ? 0 : 1
    shadowColor: theme.useNeumorphism ? theme.lightShadow : ColorOpacity.scaled(theme.primaryColor, 0.15)
    shadowRadius: 4
    shadowOffset: theme.useNeumorphism ? Qt.point(-3, -3) : Qt.point(0, 2)
    secondShadowColor: theme.useNeumorphism ? theme.darkShadow : "transparent"
    secondShadowRadius: 4
    secondShadowOffset: Qt.point(3, 3)
}
