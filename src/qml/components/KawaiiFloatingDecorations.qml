pragma ComponentBehavior: Bound
import QtQuick
import Lyrabox

// Cartoon stickers scattered over the area in a fixed pattern, faint, behind a screen's content,
// only where they meet no text or control; only in the pink cartoon theme. Takes no touches.
StickerField {
    id: layer

    property appTheme theme: ThemeScope.theme

    active: layer.theme.isKawaiiPink
    count: 5
    enabled: false

    Repeater {
        model: layer.placements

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
