pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Lyrabox

// A titled value over a slider tinted with the accent colour; `middle` items sit between the two.
// Every move is reported as it comes.
AppearanceRow {
    id: row

    property string title
    property string valueText
    property real from: 0
    property real to: 1
    property real stepSize: 0
    property real value: 0
    property alias middle: middleBox.data

    signal moved(real value)

    implicitHeight: column.implicitHeight + 24

    Column {
        id: column
        width: parent.width
        spacing: row.theme.look.space.small

        Item {
            width: parent.width
            height: titleText.implicitHeight

            Text {
                id: titleText
                text: row.title
                textFormat: Text.PlainText
                font.pixelSize: row.theme.look.text.callout
                color: row.theme.primaryTextColor
            }
            Text {
                objectName: row.objectName + "Value"
                anchors.right: parent.right
                text: row.valueText
                textFormat: Text.PlainText
                font.pixelSize: row.theme.look.text.subheadline
                color: row.theme.secondaryTextColor
            }
        }
        Item {
            id: middleBox
            width: parent.width
            height: childrenRect.height
            visible: children.length > 0
        }
        ThemedSlider {
            id: control
            objectName: row.objectName + "Slider"
            theme: row.theme
            width: parent.width
            from: row.from
            to: row.to
            stepSize: row.stepSize
            snapMode: row.stepSize > 0 ? Slider.SnapAlways : Slider.NoSnap
            value: row.value
            onMoved: row.moved(control.value)
        }
    }
}
