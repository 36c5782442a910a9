pragma ComponentBehavior: Bound
import QtQuick
import Lyrabox

// A random sticker at a small random angle beside a title; only in the pink cartoon theme. Each
// time it is made it may show another sticker.
Item {
    id: decoration

    property appTheme theme: ThemeScope.theme
    property real size: 32

    implicitWidth: theme.isKawaiiPink ? size : 0
    implicitHeight: theme.isKawaiiPink ? size : 0

    KawaiiSticker {
        visible: decoration.theme.isKawaiiPink
        imageName: KawaiiCartoon.random()
        size: decoration.size
        turn: KawaiiCartoon.randomRotation(10)
    }
}
