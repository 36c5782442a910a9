pragma ComponentBehavior: Bound
import QtQuick
import Lyrabox

// A run of settings rows under a small caption, on a card in the theme's look. The rows (the
// children) touch one another and carry their own padding; give them `width: parent.width` to
// stretch them to the card. Without a width of its own the section is as wide as its widest row
// (or its caption) wants to be.
Item {
    id: section

    property appTheme theme: ThemeScope.theme
    required property string title
    default property alias rows: rowColumn.data

    readonly property real widestRow: {
        let widest = 0
        for (let i = 0; i < rowColumn.children.length; ++i)
            widest = Math.max(widest, rowColumn.children[i].implicitWidth)
        return widest
    }

    implicitWidth: Math.max(caption.implicitWidth + 4, widestRow)
    implicitHeight: card.y + card.height

    Text {
        id: caption
        x: 4
        text: section.title
        textFormat: Text.PlainText
        color: section.theme.secondaryTextColor
        font.pixelSize: section.theme.look.text.caption
        font.weight: Font.Medium
    }
    Item {
        id: card
        y: caption.implicitHeight + 8
        width: section.width
        height: rowColumn.implicitHeight

        ShadowedPlate {
            anchors.fill: parent
            look: section.theme.look.settingsCard
        }
        Column {
            id: rowColumn
            width: parent.width
            spacing: 0
        }
    }
}
