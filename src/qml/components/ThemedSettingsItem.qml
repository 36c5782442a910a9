pragma ComponentBehavior: Bound
import QtQuick
import Qt5Compat.GraphicalEffects
import Lyrabox

// The content of one settings row: a coloured badge with a white symbol, the title, an optional
// short status text and a disclosure chevron. It draws no background and takes no tap: the screen
// makes it the label of its button, switch or link. An undefined subtitle shows nothing; an empty
// one still takes its place.
Item {
    id: item

    property appTheme theme: ThemeScope.theme
    required property string icon
    required property color iconColor
    required property string title
    property var subtitle: undefined

    // What the row needs to show its title and status unelided; its width may be less.
    implicitWidth: 28 + badge.width + titleText.implicitWidth + trailing.implicitWidth + 2 * content.spacing
    implicitHeight: content.implicitHeight + 24

    Row {
        id: content
        x: 14
        y: 12
        width: item.width - 28
        spacing: item.theme.look.space.medium

        Item {
            id: badge
            width: 30
            height: 30
            anchors.verticalCenter: parent.verticalCenter

            DropShadow {
                visible: item.theme.useNeumorphism
                anchors.fill: badgeFace
                source: badgeFace
                color: ColorOpacity.scaled(item.theme.darkShadow, 0.4)
                radius: 2
                samples: 5
                horizontalOffset: 1
                verticalOffset: 1
            }
            Rectangle {
                id: badgeFace
                anchors.fill: parent
                radius: 7
                color: ReadableColor.underWhite(item.iconColor)

                SymbolIcon {
                    anchors.centerIn: parent
                    symbol: item.icon
                    color: item.theme.look.onAccentColor
                    size: 17
                }
            }
        }
        Text {
            id: titleText
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(0, content.width - badge.width - trailing.width - 2 * content.spacing)
            text: item.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: item.theme.look.text.body
            color: item.theme.primaryTextColor
        }
        Row {
            id: trailing
            anchors.verticalCenter: parent.verticalCenter
            spacing: item.theme.look.space.small

            Text {
                visible: item.subtitle !== undefined && item.subtitle !== null
                anchors.verticalCenter: parent.verticalCenter
                text: visible ? String(item.subtitle) : ""
                textFormat: Text.PlainText
                font.pixelSize: item.theme.look.text.subheadline
                color: item.theme.secondaryTextColor
            }
            SymbolIcon {
                anchors.verticalCenter: parent.verticalCenter
                symbol: "chevron.right"
                color: item.theme.secondaryTextColor
                size: 12
            }
        }
    }
}
