pragma ComponentBehavior: Bound
import QtQuick
import Lyrabox

// Information lines of a theme's features: a symbol and a text each, in one colour.
AppearanceRow {
    id: row

    // Pairs of [text, symbol].
    property var features: []
    property color tint

    implicitHeight: lines.implicitHeight + 24

    Column {
        id: lines
        spacing: row.theme.look.space.small
        Repeater {
            model: row.features
            Row {
                required property var modelData
                spacing: row.theme.look.space.small
                SymbolIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    symbol: parent.modelData[1]
                    size: 14
                    color: row.tint
                }
                Text {
                    text: parent.modelData[0]
                    font.pixelSize: row.theme.look.text.subheadline
                    color: row.tint
                }
            }
        }
    }
}
