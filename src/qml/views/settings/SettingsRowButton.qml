pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Lyrabox

// A settings row that acts on a click: the kit's row as the whole button, which keeps its own
// look (no tint) and dims while disabled. Children are laid over the row, such as a switch at its
// trailing end, which then needs `trailingSpace` kept free of the row's status text.
T.AbstractButton {
    id: button

    property appTheme theme: ThemeScope.theme
    property string symbol
    property color badgeColor
    property string title
    property var subtitle: undefined
    property real trailingSpace: 0
    default property alias overlay: overlayItem.data

    width: parent ? parent.width : implicitWidth
    implicitWidth: row.implicitWidth + trailingSpace
    implicitHeight: row.implicitHeight
    opacity: enabled ? 1 : 0.5
    hoverEnabled: true

    contentItem: Item {
        Rectangle {
            anchors.fill: parent
            color: button.theme.primaryTextColor
            opacity: button.down ? 0.08 : button.hovered ? 0.04 : 0
        }
        ThemedSettingsItem {
            id: row
            width: parent.width - button.trailingSpace
            icon: button.symbol
            iconColor: button.badgeColor
            title: button.title
            subtitle: button.subtitle
        }
        Item {
            id: overlayItem
            anchors.fill: parent
        }
    }
}
