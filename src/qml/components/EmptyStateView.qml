import QtQuick
import Lyrabox

// The placeholder of an empty list: a large symbol, a title and a description, centred in the
// space it is given.
Item {
    id: emptyState

    property appTheme theme: ThemeScope.theme
    required property string title
    required property string systemImage
    property string description: ""

    implicitWidth: 300
    implicitHeight: column.implicitHeight + 40

    Column {
        id: column
        anchors.centerIn: parent
        width: Math.min(emptyState.width - 40, 320)
        spacing: 12

        SymbolIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            symbol: emptyState.systemImage
            size: 48
            color: emptyState.theme.secondaryTextColor
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: emptyState.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 20
            font.bold: true
            color: emptyState.theme.primaryTextColor
        }
        Text {
            width: parent.width
            visible: text.length > 0
            horizontalAlignment: Text.AlignHCenter
            text: emptyState.description
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 15
            color: emptyState.theme.secondaryTextColor
        }
    }
}
