pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Lyrabox

// A context menu on the theme's pop-up plate (dark when the theme is dark). Its entries are
// ThemedMenuItems, which take the menu's theme; a sub-menu's entry is made as one too.
T.Menu {
    id: menu

    property appTheme theme: ThemeScope.theme

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    margins: 0
    padding: theme.look.space.tight
    overlap: 1

    delegate: ThemedMenuItem {}

    contentItem: ListView {
        // As wide as the widest entry, so that none is cut.
        implicitWidth: {
            let widest = 0;
            for (let index = 0; index < menu.count; ++index) {
                const entry = menu.itemAt(index);
                if (entry)
                    widest = Math.max(widest, entry.implicitWidth);
            }
            return widest;
        }
        implicitHeight: contentHeight
        model: menu.contentModel
        interactive: Window.window ? contentHeight + menu.topPadding + menu.bottomPadding > menu.height : false
        clip: true
        currentIndex: menu.currentIndex
    }

    background: Rectangle {
        objectName: "menuPlate"
        // The narrowest a menu gets: room for its longest Chinese entry beside a symbol.
        implicitWidth: 180
        implicitHeight: 40
        radius: menu.theme.look.corner.medium
        color: menu.theme.look.popupColor
        border.color: menu.theme.look.controlTrackColor
        border.width: 1
    }
}
