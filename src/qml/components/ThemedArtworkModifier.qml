pragma ComponentBehavior: Bound
import QtQuick
import Qt5Compat.GraphicalEffects
import Lyrabox

// A row's thumbnail in its frame: put the artwork inside (it fills the frame). In the neumorphic
// look a small shadow lies under the artwork and a thin dark outline around it; otherwise a
// 2-point outline in a primary-colour gradient. Nothing is drawn over the picture itself, and the
// thumbnail is neither clipped nor rounded here. Undecorated, it only holds the artwork.
Item {
    id: frame

    property appTheme theme: ThemeScope.theme
    property bool decorated: true
    default property alias artwork: face.data

    // The theme's artwork entry is a bare shadow: no fill, outline or second shadow to draw.
    SoftShadow {
        visible: frame.decorated && tint.a > 0
        plateWidth: frame.width
        plateHeight: frame.height
        plateRadius: frame.theme.look.artworkShadow.radius
        tint: frame.theme.look.artworkShadow.shadowColor
        blur: frame.theme.look.artworkShadow.shadowRadius
        offset: frame.theme.look.artworkShadow.shadowOffset
    }
    Item {
        id: face
        anchors.fill: parent
    }

    // Neumorphic: the outline, centred on the edge.
    Rectangle {
        visible: frame.decorated && frame.theme.useNeumorphism
        anchors.fill: parent
        anchors.margins: -0.5
        radius: frame.theme.look.artworkShadow.radius
        color: "transparent"
        border.width: 1
        border.color: frame.theme.look.artworkShadow.shadowColor
    }

    // Flat: a gradient outline centred on the edge.
    Rectangle {
        id: ring
        anchors.fill: parent
        anchors.margins: -1
        radius: frame.theme.look.artworkShadow.radius + 1
        color: "transparent"
        border.width: 2
        border.color: "white"
        visible: false
    }
    LinearGradient {
        visible: frame.decorated && !frame.theme.useNeumorphism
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
