pragma ComponentBehavior: Bound
import QtQuick
import Lyrabox

// The preview card of one theme: a row mock-up (a disc with a play symbol beside two text bars)
// in that theme's own colours, outlined when selected, with the theme's symbol and name under it.
// The whole card is one button. The accent draws in its readable forms, as everywhere it writes
// or outlines: the plain accent (a pale yellow) would be faint on the light plates.
Item {
    id: card

    required property int type
    property bool isSelected: false
    // The card's own theme, never the active one; it follows a change of accent as the window does.
    readonly property appTheme theme: card.isSelected ? ThemeManager.currentTheme : ThemeManager.themeFor(card.type)
    readonly property var choice: ThemeManager.themeChoices[card.type]

    signal tapped()

    implicitWidth: 100
    implicitHeight: 70 + 8 + caption.implicitHeight

    Rectangle {
        id: preview
        objectName: "themeCardPreview"
        width: card.width
        height: 70
        radius: card.theme.look.corner.card
        color: card.theme.backgroundColor

        Row {
            anchors.centerIn: parent
            spacing: card.theme.look.space.small

            ShadowedPlate {
                width: 28
                height: 28
                radius: 14
                anchors.verticalCenter: parent.verticalCenter
                fillColor: card.theme.surfaceColor
                shadowColor: card.theme.lightShadow
                shadowRadius: card.theme.useNeumorphism ? 3 : 0
                shadowOffset: Qt.point(-1, -1)
                secondShadowColor: card.theme.darkShadow
                secondShadowRadius: card.theme.useNeumorphism ? 3 : 0
                secondShadowOffset: Qt.point(1, 1)

                SymbolIcon {
                    anchors.centerIn: parent
                    symbol: "play.fill"
                    size: 10
                    color: card.theme.look.accentSymbolColor
                }
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 3

                Rectangle {
                    width: 35
                    height: 5
                    radius: 2
                    color: card.theme.primaryTextColor
                }
                Rectangle {
                    width: 25
                    height: 4
                    radius: 2
                    color: card.theme.secondaryTextColor
                }
            }
        }
        Rectangle {
            anchors.fill: parent
            radius: card.theme.look.corner.card
            color: "transparent"
            border.width: 2
            border.color: card.isSelected ? card.theme.look.accentSymbolColor : "transparent"
        }
    }
    Row {
        id: caption
        anchors.top: preview.bottom
        anchors.topMargin: card.theme.look.space.small
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: card.theme.look.space.tight

        SymbolIcon {
            anchors.verticalCenter: parent.verticalCenter
            symbol: card.choice.icon
            size: 12
            color: card.isSelected ? card.theme.look.accentSymbolColor : ThemeScope.theme.secondaryTextColor
        }
        Text {
            text: card.choice.displayName
            textFormat: Text.PlainText
            font.pixelSize: card.theme.look.text.caption
            color: card.isSelected ? card.theme.look.accentTextColor : ThemeScope.theme.secondaryTextColor
        }
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: card.tapped()
    }
}
