pragma ComponentBehavior: Bound
import QtQuick
import Lyrabox

// The theme's plain background colour behind a whole screen or sheet (never the gradient wash).
// Lay it under the screen's content with anchors.fill.
Rectangle {
    property appTheme theme: ThemeScope.theme

    color: theme.backgroundColor
}
