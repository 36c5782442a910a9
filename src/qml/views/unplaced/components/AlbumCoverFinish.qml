pragma ComponentBehavior: Bound
import QtQuick
import Qt5Compat.GraphicalEffects
import Lyrabox

// The rim over a cover, always following a 12-point radius: a soft light line inside the bottom
// and right edges in the neumorphic look, a 3-point primary-colour gradient border otherwise.
Item {
    id: finish

    property appTheme theme: ThemeScope.theme

    InsetEdges {
        visible: finish.theme.useNeumorphism
        anchors.fill: parent
        radius: finish.theme.look.corner.card
        lightColor: finish.theme.lightShadow
        lineWidth: 2
        blur: 2
        shift: 2
    }
    Rectangle {
        id: ring
        anchors.fill: parent
        anchors.margins: -1.5
        radius: 13.5
        color: "transparent"
        border.width: 3
        border.color: finish.theme.look.onAccentColor
        visible: false
    }
    LinearGradient {
        visible: !finish.theme.useNeumorphism
        anchors.fill: ring
        source: ring
        start: Qt.point(0, 0)
        end: Qt.point(ring.width, ring.height)
        gradient: Gradient {
            GradientStop { position: 0.0; color: ColorOpacity.scaled(finish.theme.primaryColor, 0.5) }
            GradientStop { position: 1.0; color: ColorOpacity.scaled(finish.theme.primaryColor, 0.2) }
        }
    }
}
