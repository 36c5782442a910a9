pragma ComponentBehavior: Bound
import QtQuick
import Lyrabox

// The card behind a list row, inset 4 points left and right and 3 above and below, so that rows
// stacked without spacing stand as separate cards. Make it the row's first child (it sizes itself
// from its parent, so give it no anchors) and inset the row's content by the same margins plus its
// own padding. Raised in the neumorphic look; otherwise a translucent surface outlined and shadowed
// in the primary colour.
ShadowedPlate {
    id: card

    property appTheme theme: ThemeScope.theme
    readonly property real horizontalMargin: card.theme.look.space.tight
    readonly property real verticalMargin: 3

    x: horizontalMargin
    y: verticalMargin
    width: parent ? parent.width - 2 * horizontalMargin : 0
    height: parent ? parent.height - 2 * verticalMargin : 0
    look: theme.look.row
}
