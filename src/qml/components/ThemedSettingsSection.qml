pragma ComponentBehavior: Bound
import QtQuick
import Lyrabox

// A run of settings rows under a small caption, on a card in the theme's look. The rows (the
// children) touch one another and carry their own padding; a narrower row is centred.
Column {
    id: section

    property appTheme theme: ThemeManager.currentTheme
    required property string title
    default property alias rows: rowColumn.data

    spacing: 8

    Text {
        x: 4
        text: section.title
        textFormat: Text.PlainText
        color: section.theme.secondaryTextColor
        font.pixelSize: 12
        font.weight: Font.Medium
    }
    Item {
        width: section.width
        implicitWidth: rowColumn.implicitWidth
        implicitHeight: rowColumn.implicitHeight
        height: implicitHeight

        ShadowedPlate {
            anchors.fill: parent
            radius: 14
            fillColor: section.theme.useNeumorphism ? section.theme.surfaceColor
                                                   : ColorOpacity.scaled(section.theme.surfaceColor, 0.7)
            borderColor: ColorOpacity.scaled(section.theme.primaryColor, 0.15)
            borderWidth: section.theme.useNeumorphism ? 0 : 1
            shadowColor: section.theme.useNeumorphism ? section.theme.lightShadow
                                                     : ColorOpacity.scaled(section.theme.primaryColor, 0.1)
            shadowRadius: 6
            shadowOffset: section.theme.useNeumorphism ? Qt.point(-4, -4) : Qt.point(0, 3)
            secondShadowColor: section.theme.useNeumorphism ? section.theme.darkShadow : "transparent"
            secondShadowRadius: 6
            secondShadowOffset: Qt.point(4, 4)
        }
        Column {
            id: rowColumn
            width: parent.width
            spacing: 0
        }
    }
}
