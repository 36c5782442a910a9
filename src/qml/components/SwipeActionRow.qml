pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Lyrabox

// A list row that answers a tap and carries one destructive action on its trailing edge: dragging
// the row to the left reveals a red "删除" button, and a full swipe (past half the row) performs
// it at once. A right click offers the same action in a menu. Put the row's content inside and
// give the row its height.
SwipeDelegate {
    id: row

    property appTheme theme: ThemeScope.theme
    property bool actionEnabled: true
    property string actionText: "删除"
    default property alias rowContent: holder.data

    signal tapped()
    signal actionTriggered()

    padding: 0
    hoverEnabled: true
    implicitWidth: 360
    implicitHeight: 60
    swipe.enabled: actionEnabled
    background: Item {}
    contentItem: Item {
        id: holder
    }

    swipe.right: Rectangle {
        width: Math.max(88, row.swipe.position * -row.width)
        height: row.height
        anchors.right: parent.right
        radius: row.theme.look.corner.card
        color: row.theme.look.destructiveColor

        Row {
            anchors.centerIn: parent
            spacing: row.theme.look.space.compact

            SymbolIcon {
                anchors.verticalCenter: parent.verticalCenter
                symbol: "trash"
                color: row.theme.look.onAccentColor
                size: 16
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: row.actionText
                font.pixelSize: row.theme.look.text.subheadline
                color: row.theme.look.onAccentColor
            }
        }
        TapHandler {
            onTapped: row.perform()
        }
    }
    swipe.onCompleted: row.perform()

    onClicked: row.tapped()

    TapHandler {
        id: rightClick
        acceptedButtons: Qt.RightButton
        enabled: row.actionEnabled
        onTapped: actionMenu.popup(row, rightClick.point.position)
    }
    ThemedMenu {
        id: actionMenu

        ThemedMenuItem {
            objectName: "rowActionMenuItem"
            text: row.actionText
            onTriggered: row.perform()
        }
    }

    function perform(): void {
        row.swipe.close();
        row.actionTriggered();
    }
}
