import QtQuick
import Lyrabox

// The theme's card behind content: raised in the neumorphic look, the kawaii card otherwise (with
// this radius, 12 by default, in both).
Item {
    id: card

    property appTheme theme: ThemeManager.currentTheme
    property real cornerRadius: 12

    NeumorphismRaisedModifier {
        anchors.fill: parent
        visible: card.theme.useNeumorphism
        theme: card.theme
        cornerRadius: card.cornerRadius
    }
    KawaiiCardModifier {
        anchors.fill: parent
        visible: !card.theme.useNeumorphism
        theme: card.theme
        cornerRadius: card.cornerRadius
    }
}
