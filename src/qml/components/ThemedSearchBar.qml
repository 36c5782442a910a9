pragma ComponentBehavior: Bound
import QtQuick
import Lyrabox

// The inline search field: a magnifying glass, the query and, while the query is not empty, a
// clear button. It only edits: every change of the text is asked for through queryEdited (an
// empty text for the clear button); the owner keeps `text`.
Item {
    id: bar

    property appTheme theme: ThemeScope.theme
    property string text: ""
    required property string placeholder

    signal queryEdited(string text)
    // The return key in the field.
    signal submitted

    implicitWidth: 320
    implicitHeight: field.implicitHeight + 24

    ShadowedPlate {
        anchors.fill: parent
        look: bar.theme.look.searchField
    }
    Row {
        x: 12
        y: 12
        width: bar.width - 24
        spacing: bar.theme.look.space.small

        SymbolIcon {
            id: glass
            anchors.verticalCenter: parent.verticalCenter
            symbol: "magnifyingglass"
            color: bar.theme.secondaryTextColor
            size: 17
        }
        TextInput {
            id: field
            objectName: "searchField"
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - glass.width - (clear.visible ? clear.width + parent.spacing : 0) - parent.spacing
            text: bar.text
            color: bar.theme.primaryTextColor
            font.pixelSize: bar.theme.look.text.body
            clip: true
            selectByMouse: true
            onTextEdited: bar.queryEdited(text)
            onAccepted: bar.submitted()

            Text {
                anchors.fill: parent
                visible: field.text.length === 0
                text: bar.placeholder
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font: field.font
                color: ColorOpacity.scaled(bar.theme.secondaryTextColor, 0.7)
            }
        }
        SymbolIcon {
            id: clear
            objectName: "clearButton"
            anchors.verticalCenter: parent.verticalCenter
            visible: bar.text.length > 0
            symbol: "xmark.circle.fill"
            color: bar.theme.secondaryTextColor
            size: 17

            MouseArea {
                anchors.fill: parent
                anchors.margins: -6
                onClicked: bar.queryEdited("")
            }
        }
    }
}
