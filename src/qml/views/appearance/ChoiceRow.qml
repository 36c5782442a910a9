pragma ComponentBehavior: Bound
import QtQuick
import Lyrabox

// A titled picker over a list of appearanceChoice values (a themed drop-down list).
AppearanceRow {
    id: row

    property string title
    property var choices: []
    property int currentIndex: 0

    implicitHeight: 64

    signal activated(int index)

    Text {
        anchors.verticalCenter: parent.verticalCenter
        text: row.title
        textFormat: Text.PlainText
        font.pixelSize: row.theme.look.text.callout
        color: row.theme.primaryTextColor
    }
    ThemedComboBox {
        id: box

        objectName: row.objectName + "Box"
        theme: row.theme
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        implicitWidth: 150
        model: row.choices
        textRole: "displayName"
        currentIndex: row.currentIndex
        onActivated: index => row.activated(index)
    }
}
