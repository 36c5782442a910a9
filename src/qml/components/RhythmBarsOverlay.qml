pragma ComponentBehavior: Bound
import QtQuick
import Qt5Compat.GraphicalEffects
import Lyrabox

// Four level bars over the current song's artwork, on a dimming veil: each bar 4 points wide,
// 4 + 16 × level points high (levels 0, 2, 4 and 6; 0.3 where one is missing), 4 points at rest.
// The bars step with each new set of levels (about 12 a second), which reads as movement: easing
// between the steps would redraw the scene at the display's full rate.
Item {
    id: overlay

    property bool isAnimating: false
    property var levels: []
    property color color: ThemeService.accentColor

    function barHeight(index) {
        if (!isAnimating)
            return 4;
        const levelIndex = index * 2;
        const level = levelIndex < levels.length ? levels[levelIndex] : 0.3;
        return 4 + level * 16;
    }

    Rectangle {
        anchors.fill: parent
        color: ColorOpacity.scaled("black", 0.3)
    }
    Row {
        id: bars
        anchors.centerIn: parent
        spacing: 3
        layer.enabled: true
        layer.effect: Glow {
            radius: 2
            samples: 5
            color: ColorOpacity.scaled(overlay.color, 0.6)
        }

        Repeater {
            model: 4

            Rectangle {
                required property int index
                anchors.verticalCenter: parent.verticalCenter
                width: 4
                height: overlay.barHeight(index)
                radius: 2
                color: overlay.color
            }
        }
    }
}
