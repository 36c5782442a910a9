pragma ComponentBehavior: Bound
import QtQuick
import Lyrabox

// The layout every song row shares: a 50-point artwork, the title over a secondary line, and a
// trailing text (the duration) followed by whatever marks the row adds, on the theme's row card
// or bare. The artwork goes in `artwork` (it fills its square), the marks in `trailing`; children
// declared inside lie over the whole row.
//
// Lists make one of these for every row that scrolls into view, so it stays lean: plain texts
// (a title is never markup), no loader or effect of its own, nothing bound to a list-wide value.
Item {
    id: row

    property appTheme theme: ThemeScope.theme
    // On the theme's row card, the artwork in its frame; bare rows sit flush with the list's edge.
    property bool carded: true
    // Space above and below the artwork, inside the card.
    property real verticalPadding: 10
    property string title
    property string subtitle
    property color titleColor: theme.primaryTextColor
    property string trailingText
    property color trailingColor: theme.secondaryTextColor
    // Greys out the artwork and the texts (not the card).
    property bool dimmed: false
    property alias artwork: artworkFrame.artwork
    property alias trailing: marks.data

    implicitWidth: 360
    implicitHeight: 50 + 2 * verticalPadding + (carded ? 6 : 0)

    ThemedRowModifier {
        visible: row.carded
    }
    Item {
        id: content
        x: row.carded ? 4 + 12 : 0
        y: (row.carded ? 3 : 0) + row.verticalPadding
        width: row.width - 2 * x
        height: 50
        opacity: row.dimmed ? 0.6 : 1

        ThemedArtworkModifier {
            id: artworkFrame
            width: 50
            height: 50
            decorated: row.carded
        }
        Column {
            anchors.left: artworkFrame.right
            anchors.leftMargin: row.theme.look.space.medium
            anchors.right: marks.left
            anchors.rightMargin: row.theme.look.space.medium
            anchors.verticalCenter: parent.verticalCenter
            spacing: row.theme.look.space.tight

            Text {
                objectName: "songRowTitle"
                width: parent.width
                text: row.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: row.theme.look.text.body
                color: row.titleColor
            }
            Text {
                width: parent.width
                text: row.subtitle
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: row.theme.look.text.caption
                color: row.theme.secondaryTextColor
            }
        }
        Row {
            id: marks
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: row.theme.look.space.medium

            Text {
                anchors.verticalCenter: parent.verticalCenter
                visible: row.trailingText.length > 0
                text: row.trailingText
                textFormat: Text.PlainText
                font.pixelSize: row.theme.look.text.caption
                color: row.trailingColor
            }
        }
    }
}
