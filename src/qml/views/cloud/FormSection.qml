pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Lyrabox

// One group of a server form: an optional header above a card of rows in the theme's settings
// look, an optional footer below. The rows are the section's children; the controls among them
// take the theme's colours from the window's palette.
Column {
    id: section

    property appTheme theme: ThemeScope.theme
    property string header: ""
    property string footer: ""
    default property alias rows: card.data

    width: parent ? parent.width : implicitWidth
    // Clear of the card's shadows, which would darken the captions.
    spacing: section.theme.look.space.medium

    Text {
        visible: section.header.length > 0
        x: 16
        text: section.header
        textFormat: Text.PlainText
        font.pixelSize: section.theme.look.text.footnote
        font.weight: Font.Medium
        color: section.theme.look.readableSecondaryTextColor
    }
    Item {
        width: section.width
        height: card.implicitHeight + 24

        ShadowedPlate {
            anchors.fill: parent
            look: section.theme.look.settingsCard
        }
        Column {
            id: card

            x: 12
            y: 12
            width: parent.width - 24
            spacing: section.theme.look.space.snug
        }
    }
    Text {
        visible: section.footer.length > 0
        x: 16
        width: section.width - 32
        text: section.footer
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: section.theme.look.text.caption
        color: section.theme.look.readableSecondaryTextColor
    }
}
