pragma ComponentBehavior: Bound
import QtQuick
import Lyrabox

// A list row that answers a tap and carries one destructive action on its trailing edge: dragging
// the row to the left reveals a red "删除" button, which stays shown when the drag passes half its
// width and acts on a click; a full swipe (past half the row) performs it at once. The content
// keeps its own clicks, right clicks and holds; a sideways drag is the row's wherever it starts. An
// open row closes when the user turns elsewhere: a press outside it, or the wheel turned. A right
// click on content that has no menu of its own offers the same action in a menu. Put the row's
// content inside and give the row its height.
SwipeActionArea {
    id: row

    property appTheme theme: ThemeScope.theme
    property bool actionEnabled: true
    property string actionText: "删除"
    default property alias rowContent: holder.data

    signal actionTriggered()

    implicitWidth: 360
    implicitHeight: 60
    swipeEnabled: actionEnabled
    actionWidth: 88
    actionItem: actionButton
    onActionRequested: row.perform()

    Rectangle {
        id: actionButton
        objectName: "swipeActionButton"
        visible: holder.x < 0
        width: Math.max(row.actionWidth, -holder.x)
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
    Item {
        id: holder
        x: row.offset
        width: row.width
        height: row.height

        Behavior on x {
            enabled: !row.dragging
            NumberAnimation {
                duration: 180
                easing.type: Easing.OutCubic
            }
        }
    }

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
        row.close();
        row.actionTriggered();
    }
}
