pragma ComponentBehavior: Bound
import QtQuick
import Lyrabox

// Four level bars over the current song's artwork, on a dimming veil: each bar 4 points wide,
// 4 + 16 × level points high (levels 0, 2, 4 and 6; 0.3 where one is missing), 4 points at rest.
// The bars take the latest levels at each step of the animation clock, in the frame the other
// animations draw, and only while they are shown: easing between the steps would redraw the scene
// at the display's full rate.
Item {
    id: overlay

    property bool isAnimating: false
    property var levels: []
    property color color: ThemeService.accentColor
    property var shownLevels: []

    function barHeight(index: int): real {
        if (!isAnimating)
            return 4;
        const levelIndex = index * 2;
        const level = levelIndex < shownLevels.length ? shownLevels[levelIndex] : 0.3;
        return 4 + level * 16;
    }

    AnimationStepper {
        objectName: "levelBarsStep"
        running: overlay.isAnimating && overlay.visible
        onStepped: overlay.shownLevels = overlay.levels
    }

    Rectangle {
        anchors.fill: parent
        color: ColorOpacity.scaled("black", 0.3)
    }
    Row {
        id: bars
        anchors.centerIn: parent
        spacing: 3

        Repeater {
            model: 4

            // The glow is two soft outlines under the bar, a point and two points wide. A blur
            // effect over the changing bars drew every step twice: the effect's picture asks for
            // one more frame after each change of what it shows. Each bar stands centred in a slot
            // as tall as the tallest bar, so it is placed without its parent: a delegate is made
            // and let go while the repeater does not hold it.
            Item {
                id: slot

                required property int index

                width: 4
                height: 4 + 16

                Item {
                    id: bar

                    anchors.centerIn: slot
                    width: slot.width
                    height: overlay.barHeight(slot.index)

                    Repeater {
                        model: [{ "spread": 2, "alpha": 0.15 }, { "spread": 1, "alpha": 0.3 }]

                        Rectangle {
                            required property var modelData

                            x: -modelData.spread
                            y: -modelData.spread
                            width: bar.width + 2 * modelData.spread
                            height: bar.height + 2 * modelData.spread
                            radius: 2 + modelData.spread
                            color: ColorOpacity.scaled(overlay.color, 0.6 * modelData.alpha)
                        }
                    }
                    Rectangle {
                        anchors.fill: bar
                        radius: ThemeScope.theme.look.corner.tiny
                        color: overlay.color
                    }
                }
            }
        }
    }
}
