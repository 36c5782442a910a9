pragma ComponentBehavior: Bound
import QtQuick
import Lyrabox

// Small pink hearts that rise from below the area and fade on the way up, a new one every two
// seconds while the layer is shown. Takes no touches. Which hearts live, and for how long, is
// FloatingHeartsModel's; this only draws and animates them.
Item {
    id: heartsLayer

    property appTheme theme: ThemeScope.theme

    enabled: false

    FloatingHeartsModel {
        id: hearts
        areaWidth: heartsLayer.width
        areaHeight: heartsLayer.height
        running: heartsLayer.visible && heartsLayer.width > 0 && heartsLayer.height > 0
    }

    Repeater {
        model: hearts

        delegate: SymbolIcon {
            id: heart

            required property real heartX
            required property real startY
            required property real endY
            required property real heartScale
            required property real startOpacity
            required property real endOpacity
            required property real heartRotation
            required property int durationMs

            property real centreY: startY

            symbol: "heart.fill"
            color: heartsLayer.theme.look.heartColor
            size: 20 * heartScale
            x: heartX - width / 2
            y: centreY - height / 2
            rotation: heartRotation
            opacity: startOpacity

            ParallelAnimation {
                running: heart.durationMs > 0
                NumberAnimation {
                    target: heart
                    property: "centreY"
                    to: heart.endY
                    duration: heart.durationMs
                    easing.type: Easing.OutQuad
                }
                NumberAnimation {
                    target: heart
                    property: "opacity"
                    to: heart.endOpacity
                    duration: heart.durationMs
                    easing.type: Easing.OutQuad
                }
            }
        }
    }
}
