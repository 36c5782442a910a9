pragma ComponentBehavior: Bound
import QtQuick
import Lyrabox

// Cartoon stickers scattered over the area in a fixed pattern, faint, behind a screen's content;
// only in the pink cartoon theme. Takes no touches.
Item {
    id: layer

    property appTheme theme: ThemeScope.theme
    property int count: 5

    enabled: false

    Repeater {
        model: layer.theme.isKawaiiPink ? StickerLayout.floatingPlacements(layer.count, layer.width, layer.height) : []

        delegate: KawaiiSticker {
            required property var modelData

            imageName: modelData.imageName
            size: modelData.size
            turn: modelData.rotation
            opacity: modelData.opacity
            x: modelData.x - size / 2
            y: modelData.y - size / 2
        }
    }
}
