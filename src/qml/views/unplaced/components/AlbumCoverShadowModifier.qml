pragma ComponentBehavior: Bound
import QtQuick
import Lyrabox

// The depth under a cover (anchors.fill it, behind): two 10-point shadows to the upper left and
// lower right in the neumorphic look, one coloured shadow 8 points below otherwise. Its partner
// AlbumCoverFinish draws the rim on top.
ShadowedPlate {
    property appTheme theme: ThemeScope.theme

    look: theme.look.coverShadow
}
