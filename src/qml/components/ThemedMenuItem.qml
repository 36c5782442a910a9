pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Lyrabox

// One entry of a ThemedMenu: an optional platform symbol and the text in the theme's readable
// text colour (the symbol may take `symbolTint`, a destructive entry's red), on the accent while
// highlighted (on the stage: on the stage's row colour); a checked entry shows a check mark on the
// right. The entry lies in the pop-up layer, so it takes its menu's theme and colours.
T.MenuItem {
    id: entry

    property appTheme theme: (entry.menu as ThemedMenu)?.theme ?? ThemeScope.theme
    readonly property bool stageLook: (entry.menu as ThemedMenu)?.stageLook ?? false
    readonly property color textColor: (entry.menu as ThemedMenu)?.textColor ?? theme.look.readableTextColor
    // A platform symbol name ("pencil", "trash"), or none.
    property string symbol
    property color symbolTint: entry.textColor

    readonly property color shownColor: highlighted && !stageLook ? theme.look.readableOnAccentColor : entry.textColor

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    padding: theme.look.space.small
    leftPadding: theme.look.space.medium
    rightPadding: theme.look.space.medium + (subMenu || checkable ? arrow.width + spacing : 0)
    spacing: theme.look.space.small

    contentItem: Row {
        spacing: entry.spacing
        opacity: entry.enabled ? 1 : 0.5

        SymbolIcon {
            anchors.verticalCenter: parent.verticalCenter
            visible: entry.symbol.length > 0
            symbol: entry.symbol
            color: entry.highlighted ? entry.shownColor : entry.symbolTint
            size: 18
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: entry.text
            textFormat: Text.PlainText
            font.pixelSize: entry.theme.look.text.callout
            color: entry.shownColor
        }
    }

    arrow: SymbolIcon {
        x: entry.width - width - entry.theme.look.space.medium
        y: (entry.height - height) / 2
        visible: entry.subMenu !== null
        symbol: "chevron.right"
        color: entry.shownColor
        size: 12
    }

    indicator: SymbolIcon {
        x: entry.width - width - entry.theme.look.space.medium
        y: (entry.height - height) / 2
        visible: entry.checked
        symbol: "checkmark"
        color: entry.shownColor
        size: 14
    }

    background: Rectangle {
        radius: entry.theme.look.corner.small
        color: !entry.highlighted ? "transparent" : entry.stageLook ? entry.theme.look.stagePressedRowColor : entry.theme.primaryColor
    }
}
