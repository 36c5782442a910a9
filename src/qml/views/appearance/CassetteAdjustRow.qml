pragma ComponentBehavior: Bound
import QtQuick
import Lyrabox

// One number of the cassette placement: its text, and "-", a slider and "+" over its range. The
// buttons step by `step` and never past the bounds; the slider reports every value as it comes.
AppearanceRow {
    id: row

    required property NowPlayingSettingsViewModel settings
    property string title
    property real value
    property string displayValue
    property real from
    property real to
    property real step: 0.002

    signal updated(real value)

    implicitHeight: column.implicitHeight + 24

    Column {
        id: column
        width: parent.width
        spacing: row.theme.look.space.snug

        Item {
            width: parent.width
            height: label.implicitHeight
            Text {
                id: label
                text: row.title
                font.pixelSize: row.theme.look.text.callout
                color: row.theme.primaryTextColor
            }
            Text {
                objectName: row.objectName + "Value"
                anchors.right: parent.right
                text: row.displayValue
                font.family: "monospace"
                font.pixelSize: row.theme.look.text.callout
                color: row.theme.secondaryTextColor
            }
        }
        Row {
            width: parent.width
            spacing: row.theme.look.space.small
            BarIconButton {
                objectName: row.objectName + "Minus"
                anchors.verticalCenter: parent.verticalCenter
                theme: row.theme
                symbol: "minus.circle.fill"
                toolTip: "减小"
                onClicked: row.updated(row.settings.stepDown(row.value, row.from, row.step))
            }
            ThemedSlider {
                objectName: row.objectName + "Slider"
                theme: row.theme
                width: parent.width - 2 * 36 - 16
                from: row.from
                to: row.to
                value: row.value
                onMoved: row.updated(value)
            }
            BarIconButton {
                objectName: row.objectName + "Plus"
                anchors.verticalCenter: parent.verticalCenter
                theme: row.theme
                symbol: "plus.circle.fill"
                toolTip: "增大"
                onClicked: row.updated(row.settings.stepUp(row.value, row.to, row.step))
            }
        }
    }
}
