pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Lyrabox

// The favourite heart: filled in the primary colour when on, outlined in the secondary text colour
// when off. A tap asks to toggle; a tap on an empty heart also makes it bounce to 1.3 and back.
T.AbstractButton {
    id: button

    property appTheme theme: ThemeScope.theme
    required property bool isFavorite
    property bool isAnimating: false

    // Asked on every tap, before the bounce starts.
    signal favoriteToggleRequested()

    implicitWidth: 36
    implicitHeight: 36

    contentItem: SymbolIcon {
        symbol: button.isFavorite ? "heart.fill" : "heart"
        color: button.isFavorite ? button.theme.primaryColor : button.theme.secondaryTextColor
        size: 28
        scale: button.isAnimating ? 1.3 : 1.0

        Behavior on scale {
            SpringAnimation { spring: 4; damping: 0.3; epsilon: 0.005 }
        }
    }

    onClicked: {
        const wasFavorite = isFavorite
        favoriteToggleRequested()
        if (!wasFavorite) {
            isAnimating = true
            settle.restart()
        }
    }

    Timer {
        id: settle
        interval: 300
        onTriggered: button.isAnimating = false
    }
}
