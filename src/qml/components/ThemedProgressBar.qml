pragma ComponentBehavior: Bound
import QtQuick
import Lyrabox

// A seek bar: a 6-point track, the fill up to the position and a round thumb on its end (larger
// while the owner says the user drags). Any touch or drag on the 20-point band asks for the
// position under the finger and reports the start and end of the editing; the owner keeps
// `progress` and `isDragging`.
Item {
    id: bar

    property appTheme theme: ThemeScope.theme
    // Position as a fraction 0…1; values outside are drawn clamped.
    property real progress: 0
    property bool isDragging: false

    signal progressRequested(real fraction)
    signal editingChanged(bool editing)

    implicitWidth: 200
    implicitHeight: 20

    ProgressBarGeometry {
        id: geometry
        barWidth: bar.width
        progress: bar.progress
        dragging: bar.isDragging
    }

    Item {
        id: track
        y: (bar.height - height) / 2
        width: bar.width
        height: 6

        Rectangle {
            anchors.fill: parent
            radius: bar.theme.look.corner.small
            color: bar.theme.useNeumorphism ? bar.theme.surfaceColor : ColorOpacity.scaled(bar.theme.primaryColor, 0.2)
        }
        InsetEdges {
            visible: bar.theme.useNeumorphism
            anchors.fill: parent
            radius: bar.theme.look.corner.small
            darkColor: bar.theme.darkShadow
            lightColor: bar.theme.lightShadow
        }
        Rectangle {
            width: geometry.fillWidth
            height: parent.height
            radius: bar.theme.look.corner.small
            color: bar.theme.primaryColor
        }
    }
    ShadowedPlate {
        // Centred on the end of the fill while its size springs between resting and dragging.
        x: geometry.thumbOffset + (geometry.thumbDiameter - width) / 2
        y: (bar.height - height) / 2
        width: geometry.thumbDiameter
        height: width
        radius: width / 2
        fillColor: bar.theme.primaryColor
        shadowColor: ColorOpacity.scaled(bar.theme.primaryColor, 0.4)
        shadowRadius: 4

        Behavior on width {
            SpringAnimation { spring: 6; damping: 0.5; epsilon: 0.05 }
        }
    }
    MouseArea {
        anchors.fill: parent
        preventStealing: true

        function follow(x) {
            bar.progressRequested(geometry.fractionAt(x))
            if (!bar.isDragging)
                bar.editingChanged(true)
        }

        onPressed: mouse => follow(mouse.x)
        onPositionChanged: mouse => follow(mouse.x)
        onReleased: bar.editingChanged(false)
        onCanceled: bar.editingChanged(false)
    }
}
