pragma ComponentBehavior: Bound
import QtQuick
import Lyrabox

// A tappable miniature of one theme (its background, a sample disc and two text bars in its own
// colours, its name below), outlined when selected. A tap is only reported.
Item {
    id: card

    required property appTheme previewTheme
    property bool isSelected: false

    signal tapped()

    implicitWidth: 120
    implicitHeight: swatch.height + 8 + caption.implicitHeight

    Rectangle {
        id: swatch
        width: card.width
        height: 60
        radius: ThemeScope.theme.look.corner.medium
        color: card.previewTheme.backgroundColor

        Row {
            anchors.centerIn: parent
            spacing: ThemeScope.theme.look.space.small

            ShadowedPlate {
                width: 30
                height: 30
                radius: 15
                anchors.verticalCenter: parent.verticalCenter
                fillColor: card.previewTheme.surfaceColor
                shadowColor: card.previewTheme.lightShadow
                shadowRadius: card.previewTheme.useNeumorphism ? 3 : 0
                shadowOffset: Qt.point(-1, -1)
                secondShadowColor: card.previewTheme.darkShadow
                secondShadowRadius: card.previewTheme.useNeumorphism ? 3 : 0
                secondShadowOffset: Qt.point(1, 1)
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                spacing: ThemeScope.theme.look.space.hairline

                Rectangle {
                    width: 40
                    height: 6
                    radius: 2
                    color: card.previewTheme.primaryTextColor
                }
                Rectangle {
                    width: 30
                    height: 4
                    radius: 2
                    color: card.previewTheme.secondaryTextColor
                }
            }
        }
        Rectangle {
            anchors.fill: parent
            radius: ThemeScope.theme.look.corner.medium
            color: "transparent"
            border.width: 2
            border.color: card.isSelected ? card.previewTheme.primaryColor : "transparent"
        }
    }
    Text {
        id: caption
        anchors.top: swatch.bottom
        anchors.topMargin: ThemeScope.theme.look.space.small
        anchors.horizontalCenter: parent.horizontalCenter
        text: ThemeManager.themeChoices[card.previewTheme.themeType].displayName
        font.pixelSize: ThemeScope.theme.look.text.caption
        color: card.isSelected ? card.previewTheme.primaryColor : card.previewTheme.look.neutralColor
    }
    MouseArea {
        anchors.fill: parent
        onClicked: card.tapped()
    }
}
