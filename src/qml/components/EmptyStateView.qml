pragma ComponentBehavior: Bound
import QtQuick
import Lyrabox

// What a list shows instead of rows when it has none: a picture, a title and a description,
// centred in the space offered. In the pink cartoon theme the picture is a cartoon sticker, drawn
// anew (and turned anew) whenever the view is made.
Item {
    id: empty

    property appTheme theme: ThemeScope.theme
    required property string title
    required property string systemImage
    property string description: ""

    implicitWidth: 300
    implicitHeight: Math.max(300, column.implicitHeight + 32)

    Column {
        id: column
        anchors.centerIn: parent
        width: Math.min(empty.width - 32, 360)
        spacing: empty.theme.look.space.large

        BoundLoader {
            anchors.horizontalCenter: parent.horizontalCenter
            followsItemWidth: true
            followsItemHeight: true
            active: empty.theme.isKawaiiPink
            visible: active
            sourceComponent: KawaiiSticker {
                imageName: KawaiiCartoon.random()
                size: 100
                turn: KawaiiCartoon.randomRotation(8)
            }
        }
        SymbolIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            visible: !empty.theme.isKawaiiPink
            symbol: empty.systemImage
            color: empty.theme.look.neutralColor
            size: 50
        }
        ThemedText {
            objectName: "emptyStateTitle"
            width: parent.width
            text: empty.title
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font.pixelSize: empty.theme.look.text.title2
            font.weight: Font.DemiBold
        }
        ThemedText {
            objectName: "emptyStateDescription"
            width: parent.width
            visible: text.length > 0
            tone: ThemedText.Tone.Secondary
            text: empty.description
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font.pixelSize: empty.theme.look.text.subheadline
        }
    }
}
