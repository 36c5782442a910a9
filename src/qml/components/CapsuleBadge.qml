pragma ComponentBehavior: Bound
import QtQuick
import Lyrabox

// A small label on a filled capsule ("重要", "最新", "强制"): the text, and an optional symbol
// before it, in the colour that stands on an accent. The fill is the caller's: badge colours mark
// a meaning and stay the same in every theme; a capsule in the theme's accent takes the writing
// that reads on it.
Item {
    id: badge

    property appTheme theme: ThemeScope.theme
    required property string text
    required property color fill
    property color writingColor: badge.theme.look.onAccentColor
    property string symbol: ""
    property real fontSize: badge.theme.look.text.caption2
    property real horizontalPadding: badge.theme.look.space.compact
    property real verticalPadding: badge.theme.look.space.hairline

    implicitWidth: row.implicitWidth + 2 * horizontalPadding
    implicitHeight: row.implicitHeight + 2 * verticalPadding

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: badge.fill
    }
    Row {
        id: row
        anchors.centerIn: parent
        spacing: badge.theme.look.space.tight

        SymbolIcon {
            anchors.verticalCenter: parent.verticalCenter
            visible: badge.symbol.length > 0
            symbol: badge.symbol
            size: badge.fontSize
            color: badge.writingColor
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: badge.text
            textFormat: Text.PlainText
            font.pixelSize: badge.fontSize
            font.weight: Font.DemiBold
            color: badge.writingColor
        }
    }
}
