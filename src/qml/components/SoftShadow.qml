pragma ComponentBehavior: Bound
import QtQuick
import Lyrabox

// A soft glow around a rounded plate, given as colour, blur radius and offset, as a picture drawn
// once (see SoftShadows): the same pixels a glow effect computed at every frame, stretched along
// the plate like a nine-patch, so rows of plates scroll without per-pixel shading and share one
// texture. Make it a child of the plate, under the plate's face; nothing shows for a clear tint.
BorderImage {
    id: glow

    required property real plateWidth
    required property real plateHeight
    required property real plateRadius
    required property color tint
    required property real blur
    required property point offset
    readonly property real glowRadius: Math.max(blur, 0.5)
    readonly property real cornerRadius: Math.min(plateRadius, Math.min(plateWidth, plateHeight) / 2) + glowRadius
    readonly property real extent: glowRadius + cornerRadius

    visible: tint.a > 0
    x: offset.x - extent
    y: offset.y - extent
    width: plateWidth + 2 * extent
    height: plateHeight + 2 * extent
    source: visible ? SoftShadows.source(width, height, glowRadius, cornerRadius, 0.1, tint) : ""
    border.left: Math.floor((sourceSize.width - 1) / 2)
    border.right: Math.max(0, sourceSize.width - 1 - border.left)
    border.top: Math.floor((sourceSize.height - 1) / 2)
    border.bottom: Math.max(0, sourceSize.height - 1 - border.top)
}
