pragma ComponentBehavior: Bound
import QtQuick
import Lyrabox

// The mark a row carries in selection mode: a filled check in the given colour when selected, a
// faint circle otherwise.
SymbolIcon {
    id: mark

    property appTheme theme: ThemeScope.theme
    property bool selected: false
    property color selectedColor: theme.look.accentSymbolColor

    symbol: selected ? "checkmark.circle.fill" : "circle"
    color: selected ? selectedColor : ColorOpacity.scaled(theme.secondaryTextColor, 0.5)
    size: 22
}
