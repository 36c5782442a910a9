pragma ComponentBehavior: Bound
import QtQuick
import Lyrabox

// A flat surface-coloured card with a thin primary-colour border and a soft drop shadow in the
// theme's light shadow colour.
ShadowedPlate {
    property appTheme theme: ThemeScope.theme
    property real cornerRadius: 16

    look: theme.look.kawaiiCard
    radius: cornerRadius
}
