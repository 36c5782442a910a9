pragma ComponentBehavior: Bound
import QtQuick
import Lyrabox

// A row of capsule chips, one per platform name, scrolling sideways when the window is narrow:
// the chosen chip in the accent colour with semibold text in what writes on it, the others on the
// surface colour. A click reports the chip's position; the owner decides what is chosen.
Flickable {
    id: chips

    property appTheme theme: ThemeScope.theme
    required property list<string> names
    required property int selectedIndex

    signal chipClicked(int index)

    implicitHeight: row.implicitHeight + 20
    contentWidth: row.implicitWidth + 32
    contentHeight: height
    flickableDirection: Flickable.HorizontalFlick
    boundsBehavior: Flickable.StopAtBounds
    clip: true

    Row {
        id: row
        x: 16
        y: 10
        spacing: chips.theme.look.space.medium

        Repeater {
            model: chips.names

            ScaleButton {
                id: chip

                required property int index
                required property string modelData
                readonly property bool chosen: chip.index === chips.selectedIndex

                objectName: "platformChip_" + chip.modelData
                focusPolicy: Qt.StrongFocus
                onClicked: chips.chipClicked(chip.index)
                contentItem: Rectangle {
                    implicitWidth: label.implicitWidth + 32
                    implicitHeight: label.implicitHeight + 16
                    radius: height / 2
                    color: chip.chosen ? chips.theme.primaryColor : chips.theme.surfaceColor
                    border.width: chip.visualFocus ? 2 : 0
                    border.color: chips.theme.primaryTextColor

                    Text {
                        id: label
                        anchors.centerIn: parent
                        text: chip.modelData
                        textFormat: Text.PlainText
                        font.pixelSize: chips.theme.look.text.subheadline
                        font.weight: chip.chosen ? Font.DemiBold : Font.Normal
                        color: chip.chosen ? chips.theme.look.symbolOnAccentColor : chips.theme.primaryTextColor
                    }
                }
            }
        }
    }
}
