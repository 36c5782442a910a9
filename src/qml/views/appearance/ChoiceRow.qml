pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Lyrabox

// A titled picker over a list of appearanceChoice values (the desktop's drop-down list).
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
    ComboBox {
        id: box

        objectName: row.objectName + "Box"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        implicitWidth: 150
        model: row.choices
        textRole: "displayName"
        currentIndex: row.currentIndex
        onActivated: index => row.activated(index)

        // The choices are gadgets, which the style's own delegate cannot read a role from.
        delegate: ItemDelegate {
            required property var modelData
            required property int index

            objectName: row.objectName + "Choice" + index
            width: box.width
            text: modelData.displayName
            highlighted: box.highlightedIndex === index
        }
    }
}
