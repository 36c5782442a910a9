pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Lyrabox

// A context menu on the theme's pop-up plate (dark when the theme is dark), or on the stage's dark
// sheet for a menu the now-playing stage opens (`stageLook`), whatever the appearance. Its entries
// are ThemedMenuItems, which take the menu's theme and colours; a sub-menu's entry is made as one
// too.
T.Menu {
    id: menu

    property appTheme theme: ThemeScope.theme
    property bool stageLook: false
    readonly property color plateColor: menu.stageLook ? menu.theme.look.stageSheetColor : menu.theme.look.popupColor
    readonly property color textColor: menu.stageLook ? menu.theme.look.stageTextColor : menu.theme.look.readableTextColor

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    margins: 0
    padding: theme.look.space.tight
    overlap: 1

    delegate: ThemedMenuItem {}

    // A menu that opens a submenu keeps room for it on its right or its left: where neither side
    // has room, the window would push the submenu back over its own entry, so the menu moves aside.
    onOpened: {
        let room = 0;
        for (let index = 0; index < menu.count; ++index) {
            const entry = menu.itemAt(index) as T.MenuItem;
            if (entry && entry.subMenu)
                room = Math.max(room, entry.subMenu.width);
        }
        const plate = menu.background;
        if (room === 0 || !plate)
            return;
        const left = plate.mapToItem(null, 0, 0).x;
        const windowWidth = plate.Window.width;
        if (left + menu.width + room <= windowWidth || left >= room)
            return;
        menu.x += Math.max(0, windowWidth - menu.width - room) - left;
    }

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
        // The menu's keys are the menu's own: the list only holds the focus, from the moment the
        // menu opens however it was opened (a submenu by the pointer resting on its entry too),
        // so that Esc reaches it below.
        focus: true
        keyNavigationEnabled: false
        // Esc closes the menu with every menu it opened from: a submenu closed alone would open
        // again at once under the pointer, which still rests on its entry.
        Keys.onEscapePressed: menu.dismiss()
    }

    background: Rectangle {
        objectName: "menuPlate"
        // The narrowest a menu gets: room for its longest Chinese entry beside a symbol.
        implicitWidth: 180
        implicitHeight: 40
        radius: menu.theme.look.corner.medium
        color: menu.plateColor
        border.color: menu.stageLook ? menu.theme.look.stageRowColor : menu.theme.look.controlTrackColor
        border.width: 1
    }
}
