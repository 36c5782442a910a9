import QtQuick
import QtQuick.Controls
import Lyrabox

// One group of a server form: an optional header above a plain card of rows, an optional footer
// below. The rows are the section's children.
Column {
    id: section

    property string header: ""
    property string footer: ""
    default property alias rows: card.data

    width: parent ? parent.width : implicitWidth
    spacing: 6

    Label {
        visible: section.header.length > 0
        x: 16
        text: section.header
        textFormat: Text.PlainText
        font.pixelSize: 13
        opacity: 0.7
    }
    Frame {
        width: section.width

        Column {
            id: card

            width: parent.width
            spacing: 10
        }
    }
    Label {
        visible: section.footer.length > 0
        x: 16
        width: section.width - 32
        text: section.footer
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: 12
        opacity: 0.7
    }
}
