pragma ComponentBehavior: Bound
import QtQuick
import Lyrabox

// A dancing figure that follows the levels: the user's emoji (or small picture) grows with the
// peak level, rises with the bass (level 0) and tilts with the middle (level 3); upright at rest.
Item {
    id: indicator

    property bool isAnimating: false
    property var levels: []
    property string emoji: ThemeService.dancingEmoji
    // The user's own small picture; the emoji shows when there is none.
    property url imageSource

    readonly property real peakLevel: levels.length > 0 ? Math.max.apply(null, levels) : 0.3
    readonly property real bassLevel: levels.length > 0 ? levels[0] : 0.3
    readonly property real midLevel: levels.length > 3 ? levels[3] : 0.3

    implicitWidth: 24
    implicitHeight: 24

    Item {
        id: figure
        anchors.centerIn: parent
        width: 20
        height: 20
        scale: indicator.isAnimating ? 0.9 + 0.5 * indicator.peakLevel : 1
        rotation: indicator.isAnimating ? (indicator.midLevel - 0.5) * 30 : 0
        transform: Translate { y: indicator.isAnimating ? -12 * indicator.bassLevel : 0 }

        Behavior on scale { SpringAnimation { spring: 20; damping: 0.15; mass: 1 } }
        Behavior on rotation { SpringAnimation { spring: 20; damping: 0.15; mass: 1 } }

        Image {
            id: picture
            anchors.fill: parent
            visible: status === Image.Ready
            source: ImageSourcePolicy.allowed(indicator.imageSource)
            fillMode: Image.PreserveAspectFit
        }
        Text {
            anchors.centerIn: parent
            visible: !picture.visible
            text: indicator.emoji
            font.pixelSize: 18 // glyph: the emoji is the indicator's picture, sized to its frame
        }
    }
}
