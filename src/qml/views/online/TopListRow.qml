pragma ComponentBehavior: Bound
import QtQuick
import Lyrabox

// The card of one chart: the platform tile, the chart's name on one line, the platform badge with
// the update frequency, and a chevron. It only displays; the list opens the chart.
Item {
    id: card

    property appTheme theme: ThemeScope.theme
    required property string name
    required property string updateFrequency
    required property string platformName
    required property color platformColor

    implicitWidth: 360
    implicitHeight: 50 + 24

    Rectangle {
        anchors.fill: parent
        radius: card.theme.look.corner.card
        color: ColorOpacity.scaled(card.theme.surfaceColor, 0.6)
    }
    PlatformTile {
        id: tile
        x: 12
        anchors.verticalCenter: parent.verticalCenter
        platformColor: card.platformColor
    }
    Column {
        anchors.left: tile.right
        anchors.leftMargin: card.theme.look.space.medium
        anchors.right: chevron.left
        anchors.rightMargin: card.theme.look.space.medium
        anchors.verticalCenter: parent.verticalCenter
        spacing: card.theme.look.space.tight

        Text {
            width: parent.width
            text: card.name
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            font.pixelSize: card.theme.look.text.body
            font.weight: Font.Medium
            color: card.theme.primaryTextColor
        }
        Row {
            spacing: card.theme.look.space.tight

            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: badgeText.implicitWidth + 12
                height: badgeText.implicitHeight + 4
                radius: height / 2
                color: card.theme.surfaceColor

                Text {
                    id: badgeText
                    anchors.centerIn: parent
                    text: card.platformName
                    textFormat: Text.PlainText
                    font.pixelSize: card.theme.look.text.caption2
                    color: card.theme.primaryTextColor
                }
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: card.updateFrequency
                textFormat: Text.PlainText
                font.pixelSize: card.theme.look.text.caption
                color: card.theme.secondaryTextColor
            }
        }
    }
    SymbolIcon {
        id: chevron
        anchors.right: parent.right
        anchors.rightMargin: card.theme.look.space.medium
        anchors.verticalCenter: parent.verticalCenter
        symbol: "chevron.right"
        color: card.theme.secondaryTextColor
        size: 12
    }
}
