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

    SoftShadow {
        plateWidth: plate.width
        plateHeight: plate.height
        plateRadius: plate.radius
        tint: plate.shadowColor
        blur: plate.shadowRadius
        offset: plate.shadowOffset
    }
    SoftShadow {
        plateWidth: plate.width
        plateHeight: plate.height
        plateRadius: plate.radius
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
