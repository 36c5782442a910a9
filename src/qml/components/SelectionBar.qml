pragma ComponentBehavior: Bound
import QtQuick
import Lyrabox

// The header of a list while songs are being selected: 全选 / 取消全选, the count of selected
// songs, and the add button (greyed and disabled while nothing is selected).
Item {
    id: bar

    property appTheme theme: ThemeScope.theme
    required property bool allSelected
    required property bool hasSelection
    required property string countText

    signal selectAllToggled
    signal addRequested

    implicitWidth: 360
    implicitHeight: 28 + 16

    Row {
        x: 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: bar.theme.look.space.tight

        SymbolIcon {
            anchors.verticalCenter: parent.verticalCenter
            symbol: bar.allSelected ? "checkmark.circle.fill" : "circle"
            color: bar.allSelected ? bar.theme.look.accentSymbolColor : bar.theme.secondaryTextColor
            size: 18
        }
        ThemedText {
            anchors.verticalCenter: parent.verticalCenter
            text: bar.allSelected ? "取消全选" : "全选"
            font.pixelSize: bar.theme.look.text.subheadline
        }
    }
    MouseArea {
        objectName: "selectAllButton"
        x: 8
        width: 120
        height: parent.height
        onClicked: bar.selectAllToggled()
    }
    ThemedText {
        anchors.right: addButton.left
        anchors.rightMargin: bar.theme.look.space.small
        anchors.verticalCenter: parent.verticalCenter
        tone: ThemedText.Tone.Secondary
        text: bar.countText
        font.pixelSize: bar.theme.look.text.caption
    }
    SymbolIcon {
        id: addButton
        objectName: "addSelectionButton"
        anchors.right: parent.right
        anchors.rightMargin: bar.theme.look.space.large
        anchors.verticalCenter: parent.verticalCenter
        symbol: "plus.circle.fill"
        color: bar.hasSelection ? bar.theme.look.accentSymbolColor : ColorOpacity.scaled(bar.theme.secondaryTextColor, 0.5)
        size: 24

        MouseArea {
            anchors.fill: parent
            anchors.margins: -6
            enabled: bar.hasSelection
            onClicked: bar.addRequested()
        }
    }
}
