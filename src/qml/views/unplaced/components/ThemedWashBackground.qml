pragma ComponentBehavior: Bound
import QtQuick
import Qt5Compat.GraphicalEffects
import Lyrabox

// The theme-styled player's backdrop: the plain background colour in the neumorphic look;
// otherwise a soft pink-and-purple diagonal wash with two large blurred glows over it, the same in
// the classic and pink themes. Opaque, so nothing behind the screen shows through.
Item {
    id: wash

    property appTheme theme: ThemeScope.theme

    readonly property color pink: theme.look.heartColor
    // The placeholder purple carries 60 % opacity already.
    readonly property color purple: theme.look.tileStartColor

    clip: true

    // A round glow: the colour in the middle, fading out over the blur radius.
    component Glow: RadialGradient {
        id: glow

        required property color tint
        required property real diameter
        required property real blur

        width: diameter + 2 * blur
        height: width
        gradient: Gradient {
            GradientStop { position: 0; color: glow.tint }
            GradientStop { position: glow.diameter / glow.width / 2; color: ColorOpacity.scaled(glow.tint, 0.6) }
            GradientStop { position: 0.5; color: "transparent" }
        }
    }

    Rectangle {
        anchors.fill: parent
        color: wash.theme.backgroundColor
    }
    Item {
        anchors.fill: parent
        visible: !wash.theme.useNeumorphism

        Rectangle {
            // A diagonal gradient: a square wide enough to cover the area, turned by 45°.
            anchors.centerIn: parent
            width: Math.hypot(parent.width, parent.height)
            height: width
            rotation: -45
            gradient: Gradient {
                GradientStop { position: 0; color: ColorOpacity.scaled(wash.pink, 0.15) }
                GradientStop { position: 0.5; color: ColorOpacity.scaled(wash.pink, 0.25) }
                GradientStop { position: 1; color: ColorOpacity.scaled(wash.purple, 0.25) }
            }
        }
        Glow {
            tint: ColorOpacity.scaled(wash.pink, 0.1)
            diameter: 200
            blur: 60
            x: wash.width / 2 - 100 - width / 2
            y: wash.height / 2 - 200 - height / 2
        }
        Glow {
            tint: ColorOpacity.scaled(wash.purple, 0.17)
            diameter: 250
            blur: 80
            x: wash.width / 2 + 150 - width / 2
            y: wash.height / 2 + 300 - height / 2
        }
    }
}
