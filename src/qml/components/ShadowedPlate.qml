pragma ComponentBehavior: Bound
import QtQuick
import Lyrabox

// A rounded plate with an optional outline and up to two soft shadows, each given as colour, blur
// radius and offset; the shadows lie under the plate in the order given. The common shape of the
// themed cards, rows, plates and discs. Themed surfaces take all of it from one entry of the
// theme's look table (`look: theme.look.row`); a single value can still be set on its own.
Item {
    id: plate

    property surfaceLook look

    property real radius: look.radius
    property color fillColor: look.fillColor
    property color borderColor: look.borderColor
    property real borderWidth: look.borderWidth
    property color shadowColor: look.shadowColor
    property real shadowRadius: look.shadowRadius
    property point shadowOffset: look.shadowOffset
    property color secondShadowColor: look.secondShadowColor
    property real secondShadowRadius: look.secondShadowRadius
    property point secondShadowOffset: look.secondShadowOffset

    // A soft glow as a picture drawn once (see SoftShadows): the same pixels a glow effect
    // computed at every frame, stretched along the plate like a nine-patch, so rows of plates
    // scroll without per-pixel shading and share one texture.
    component Shadow: BorderImage {
        required property color tint
        required property real blur
        required property point offset
        readonly property real glowRadius: Math.max(blur, 0.5)
        readonly property real cornerRadius: Math.min(plate.radius, Math.min(plate.width, plate.height) / 2) + glowRadius
        readonly property real extent: glowRadius + cornerRadius
        visible: tint.a > 0
        x: offset.x - extent
        y: offset.y - extent
        width: plate.width + 2 * extent
        height: plate.height + 2 * extent
        source: visible ? SoftShadows.source(width, height, glowRadius, cornerRadius, 0.1, tint) : ""
        border.left: Math.floor((sourceSize.width - 1) / 2)
        border.right: Math.max(0, sourceSize.width - 1 - border.left)
        border.top: Math.floor((sourceSize.height - 1) / 2)
        border.bottom: Math.max(0, sourceSize.height - 1 - border.top)
    }
    Shadow {
        tint: plate.shadowColor
        blur: plate.shadowRadius
        offset: plate.shadowOffset
    }
    Shadow {
        tint: plate.secondShadowColor
        blur: plate.secondShadowRadius
        offset: plate.secondShadowOffset
    }
    Rectangle {
        anchors.fill: parent
        radius: plate.radius
        color: plate.fillColor
        // An outline is centred on the edge: half of it lies outside the plate.
        Rectangle {
            visible: plate.borderWidth > 0
            anchors.fill: parent
            anchors.margins: -plate.borderWidth / 2
            radius: plate.radius + plate.borderWidth / 2
            color: "transparent"
            border.width: plate.borderWidth
            border.color: plate.borderColor
        }
    }
}
