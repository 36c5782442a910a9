pragma ComponentBehavior: Bound
import QtQuick
import Lyrabox

// One sticker in a corner of the area, a third of its side in from both edges; only in the pink
// cartoon theme.
Item {
    id: decoration

    property appTheme theme: ThemeScope.theme
    required property string imageName
    property real size: 40
    property int corner: StickerLayout.TopTrailing

    readonly property point centre: StickerLayout.cornerCentre(corner, width, height, size)

    enabled: false

    KawaiiSticker {
        visible: decoration.theme.isKawaiiPink
        imageName: decoration.imageName
        size: decoration.size
        opacity: 0.8
        x: decoration.centre.x - width / 2
        y: decoration.centre.y - height / 2
    }
}
