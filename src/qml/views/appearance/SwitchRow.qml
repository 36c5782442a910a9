pragma ComponentBehavior: Bound
import QtQuick
import Lyrabox

// A titled switch; a flip is reported, the owner writes the setting.
AppearanceRow {
    id: row

    property string title
    property bool checked: false

    implicitHeight: 56

    signal toggled(bool checked)

    Text {
        anchors.verticalCenter: parent.verticalCenter
        text: row.title
        textFormat: Text.PlainText
        font.pixelSize: row.theme.look.text.callout
        color: row.theme.primaryTextColor
    }
    ThemedSwitch {
        objectName: row.objectName + "Switch"
        theme: row.theme
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        checked: row.checked
        onToggled: row.toggled(checked)
    }
}
