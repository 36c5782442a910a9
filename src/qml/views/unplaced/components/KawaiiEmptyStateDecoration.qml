pragma ComponentBehavior: Bound
import QtQuick
import Lyrabox

// A large random sticker above an empty list's message; only in the pink cartoon theme.
Column {
    id: decoration

    property appTheme theme: ThemeScope.theme

    spacing: decoration.theme.look.space.large
    visible: theme.isKawaiiPink

    KawaiiSticker {
        anchors.horizontalCenter: parent.horizontalCenter
        imageName: KawaiiCartoon.random()
        size: 120
        turn: KawaiiCartoon.randomRotation(5)
    }
}
