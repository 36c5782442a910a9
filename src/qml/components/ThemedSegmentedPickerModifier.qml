import QtQuick
import Lyrabox

// The plate behind a segmented control, exactly its size: raised in the neumorphic look (the dark
// shadow first), otherwise a faint primary tint with a thin primary outline.
ShadowedPlate {
    property appTheme theme: ThemeManager.currentTheme

    radius: 8
    fillColor: theme.useNeumorphism ? theme.surfaceColor : ColorOpacity.scaled(theme.primaryColor, 0.1)
    borderColor: ColorOpacity.scaled(theme.primaryColor, 0.3)
    borderWidth: theme.useNeumorphism ? 0 : 1
    shadowColor: theme.useNeumorphism ? ColorOpacity.scaled(theme.darkShadow, 0.2) : "transparent"
    shadowRadius: 3
    shadowOffset: Qt.point(2, 2)
    secondShadowColor: theme.useNeumorphism ? ColorOpacity.scaled(theme.lightShadow, 0.7) : "transparent"
    secondShadowRadius: 3
    secondShadowOffset: Qt.point(-2, -2)
}
