pragma ComponentBehavior: Bound
import QtQuick
import Qt5Compat.GraphicalEffects

// Two soft lines inside a rounded shape that make it look pressed in or lit from below: an outline
// in the dark colour shifted down-right and one in the light colour shifted up-left, blurred and
// cut to the shape, so the dark one remains along the top and left edges and the light one along
// the bottom and right edges. With a transparent dark colour only the light rim remains.
Item {
    id: edges

    property real radius: 12
    property color darkColor: "transparent"
    property color lightColor: "transparent"
    property real lineWidth: 1
    property real blur: 1
    // How far each outline is shifted before it is cut.
    property real shift: 1

    Item {
        id: lines
        anchors.fill: parent
        visible: false

        Rectangle {
            x: edges.shift
            y: edges.shift
            width: parent.width
            height: parent.height
            radius: edges.radius
            color: "transparent"
            border.width: edges.lineWidth
            border.color: edges.darkColor
        }
        Rectangle {
            x: -edges.shift
            y: -edges.shift
            width: parent.width
            height: parent.height
            radius: edges.radius
            color: "transparent"
            border.width: edges.lineWidth
            border.color: edges.lightColor
        }
    }
    FastBlur {
        id: softened
        anchors.fill: parent
        source: lines
        radius: edges.blur * 2
        visible: false
    }
    Rectangle {
        id: shape
        anchors.fill: parent
        radius: edges.radius
        visible: false
    }
    OpacityMask {
        anchors.fill: parent
        source: softened
        maskSource: shape
    }
}
