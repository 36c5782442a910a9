import QtQuick
import Lyrabox

// The depth under a cover (anchors.fill it, behind): two 10-point shadows to the upper left and
// lower right in the neumorphic look, one coloured shadow 8 points below otherwise. Its partner
// AlbumCoverFinish draws the rim on top.
ShadowedPlate {
    required property appTheme theme

    radius: 12
    fillColor: "transparent"
    shadowColor: theme.useNeumorphism ? theme.lightShadow : ColorOpacity.scaled(theme.primaryColor, 0.3)
    shadowRadius: theme.useNeumorphism ? 10 : 15
    shadowOffset: theme.useNeumorphism ? Qt.point(-5, -5) : Qt.point(0, 8)
    secondShadowColor: theme.useNeumorphism ? theme.darkShadow : "transparent"
    secondShadowRadius: 10
    secondShadowOffset: Qt.point(5, 5)
}
