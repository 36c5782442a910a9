pragma ComponentBehavior: Bound
import QtQuick
import Lyrabox

// The selection bar over a list of online songs while selecting: "全选" / "取消全选", the
// selected count and the add button, which asks the screen for the playlist picker. It lies on the
// screen's background.
Item {
    id: bar

    property appTheme theme: ThemeScope.theme
    required property OnlineSongSelection selection
    property real horizontalPadding: 16

    signal addRequested()

    implicitHeight: 44

    ScaleButton {
        objectName: "selectAllButton"
        x: bar.horizontalPadding
        anchors.verticalCenter: parent.verticalCenter
        focusPolicy: Qt.StrongFocus
        onClicked: bar.selection.toggleSelectAll()
        contentItem: Row {
            spacing: bar.theme.look.space.tight

            SelectionMark {
                anchors.verticalCenter: parent.verticalCenter
                selected: bar.selection.isAllSelected
                size: 18
            }
            ThemedText {
                anchors.verticalCenter: parent.verticalCenter
                text: bar.selection.isAllSelected ? "取消全选" : "全选"
                font.pixelSize: bar.theme.look.text.subheadline
            }
        }
    }
    Row {
        anchors.right: parent.right
        anchors.rightMargin: bar.horizontalPadding
        anchors.verticalCenter: parent.verticalCenter
        spacing: bar.theme.look.space.small

        ThemedText {
            objectName: "selectedCountText"
            anchors.verticalCenter: parent.verticalCenter
            tone: ThemedText.Tone.Secondary
            text: "已选 " + bar.selection.selectedCount + " 首"
            font.pixelSize: bar.theme.look.text.caption
        }
        BarIconButton {
            objectName: "addSelectionButton"
            symbol: "plus.circle.fill"
            toolTip: "添加到歌单"
            enabled: bar.selection.selectedCount > 0
            tint: enabled ? bar.theme.look.accentSymbolColor : ColorOpacity.scaled(bar.theme.secondaryTextColor, 0.5)
            onClicked: bar.addRequested()
        }
    }
}
