pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Lyrabox

// A title-bar button of the cloud screens: a symbol in the accent's readable form, named by its
// tool tip.
ToolButton {
    id: button

    property appTheme theme: ThemeScope.theme
    required property string symbol
    required property string toolTip

    icon.source: "image://symbol/" + button.symbol + "?color=" + button.theme.look.accentSymbolColor.toString().substring(1)
    icon.color: "transparent"

    ThemedToolTip {
        theme: button.theme
        visible: button.hovered
        text: button.toolTip
    }
}
