pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Shapes
import Lyrabox

// The full-window background of a theme: its background colour, and over it the theme's
// translucent gradient wash when it has one (the wash alone would let whatever lies behind the
// window show through, white under the dark pink theme's white text). Fill the window with it
// (there are no safe areas to spare on the desktop).
Item {
    id: background

    property appTheme theme: ThemeScope.theme
    readonly property var wash: theme.backgroundGradient

    Rectangle {
        anchors.fill: parent
        color: background.theme.backgroundColor
    }
    Shape {
        anchors.fill: parent
        visible: background.wash !== undefined

        ShapePath {
            strokeWidth: -1
            fillGradient: LinearGradient {
                x1: background.wash !== undefined ? background.wash.start.x * background.width : 0
                y1: background.wash !== undefined ? background.wash.start.y * background.height : 0
                x2: background.wash !== undefined ? background.wash.end.x * background.width : 0
                y2: background.wash !== undefined ? background.wash.end.y * background.height : 0
                GradientStop { position: 0.0; color: background.wash !== undefined ? background.wash.colors[0] : "transparent" }
                GradientStop { position: 0.5; color: background.wash !== undefined ? background.wash.colors[1] : "transparent" }
                GradientStop { position: 1.0; color: background.wash !== undefined ? background.wash.colors[2] : "transparent" }
            }
            startX: 0
            startY: 0
            PathLine { x: background.width; y: 0 }
            PathLine { x: background.width; y: background.height }
            PathLine { x: 0; y: background.height }
            PathLine { x: 0; y: 0 }
        }
    }
}
