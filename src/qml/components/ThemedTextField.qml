pragma ComponentBehavior: Bound
import QtQuick
import Lyrabox

// A one-line text field of a form, on the theme's search-field plate, with a placeholder while it
// is empty. It edits `text` itself; the owner reads it.
Item {
    id: field

    property appTheme theme: ThemeScope.theme
    property alias text: input.text
    property string placeholder: ""

    signal accepted()

    implicitWidth: 320
    implicitHeight: input.implicitHeight + 24

    function focusField(): void {
        input.forceActiveFocus();
    }

    ShadowedPlate {
        anchors.fill: parent
        look: field.theme.look.searchField
    }
    TextInput {
        id: input
        objectName: field.objectName.length > 0 ? field.objectName + "Input" : ""
        x: 12
        anchors.verticalCenter: parent.verticalCenter
        width: field.width - 24
        clip: true
        font.pixelSize: field.theme.look.text.callout
        color: field.theme.primaryTextColor
        selectByMouse: true
        onAccepted: field.accepted()
    }
    Text {
        x: 12
        anchors.verticalCenter: parent.verticalCenter
        visible: input.text.length === 0
        text: field.placeholder
        textFormat: Text.PlainText
        font.pixelSize: field.theme.look.text.callout
        color: ColorOpacity.scaled(field.theme.secondaryTextColor, 0.7)
    }
}
