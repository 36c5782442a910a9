pragma ComponentBehavior: Bound
import QtQuick
import Qt5Compat.GraphicalEffects
import Lyrabox

// The frame over a row's thumbnail (anchors.fill the thumbnail): in the neumorphic look a thin dark
// outline with a small shadow, otherwise a 2-point outline in a primary-colour gradient. It never
// clips or rounds the thumbnail.
Item {
    id: frame

    property appTheme theme: ThemeManager.currentTheme

    // Neumorphic: the outline and the thumbnail's shadow.
    RectangularGlow {
        visible: frame.theme.useNeumorphism
        z: -1
        x: 1
        y: 1
        width: frame.width
        height: frame.height
        glowRadius: 2
        cornerRadius: 8 + glowRadius
        color: ColorOpacity.scaled(frame.theme.darkShadow, 0.3)
    }
    Rectangle {
        visible: frame.theme.useNeumorphism
        anchors.fill: parent
        anchors.margins: -0.5
        radius: 8
        color: "transparent"
        border.width: 1
        border.color: ColorOpacity.scaled(frame.theme.darkShadow, 0.3)
    }

    // Flat: a gradient outline centred on the edge.
    Rectangle {
        id: ring
        anchors.fill: parent
        anchors.margins: -1
        radius: 9
        color: "transparent"
        border.width: 2
        border.color: "white"
        visible: false
    }
    LinearGradient {
        visible: !frame.theme.useNeumorphism
        anchors.fill: ring
        source: ring
        start: Qt.point(0, 0)
        end: Qt.point(ring.width, ring.height)
        gradient: Gradient {
            GradientStop { position: 0.0; color: ColorOpacity.scaled(frame.theme.primaryColor, 0.4) }
            GradientStop { position: 1.0; color: ColorOpacity.scaled(frame.theme.primaryColor, 0.2) }
        }
    }
}
