pragma ComponentBehavior: Bound
import QtQuick
import Lyrabox

// The theme's button surface behind content: in the neumorphic look raised, or pressed in while
// isPressed; otherwise the kawaii card, which ignores isPressed.
Item {
    id: card

    property appTheme theme: ThemeScope.theme
    property bool isPressed: false
    property real cornerRadius: 12

    NeumorphismRaisedModifier {
        anchors.fill: parent
        visible: card.theme.useNeumorphism && !card.isPressed
        cornerRadius: card.cornerRadius
    }
    NeumorphismPressedModifier {
        anchors.fill: parent
        visible: card.theme.useNeumorphism && card.isPressed
        cornerRadius: card.cornerRadius
    }
    KawaiiCardModifier {
        anchors.fill: parent
        visible: !card.theme.useNeumorphism
        cornerRadius: card.cornerRadius
    }
}
