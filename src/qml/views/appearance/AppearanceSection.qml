pragma ComponentBehavior: Bound
import QtQuick
import Lyrabox

// A settings section of the appearance screens: the kit's titled card, with an optional footer
// line under it. Rows go in as children and stretch to the card.
Column {
    id: section

    property appTheme theme: ThemeScope.theme
    property string title: ""
    property string footer: ""
    default property alias rows: card.rows

    spacing: section.theme.look.space.compact

    ThemedSettingsSection {
        id: card
        width: section.width
        theme: section.theme
        title: section.title
    }
    Text {
        visible: section.footer.length > 0
        x: 4
        width: section.width - 8
        text: section.footer
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: section.theme.look.text.caption
        color: section.theme.secondaryTextColor
    }
}
