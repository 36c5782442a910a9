pragma ComponentBehavior: Bound
import QtQuick
import Lyrabox

// A list row that can be picked while its list selects: the selection mark stands in front and
// the row's content moves aside for it. A tap on the mark's strip asks to toggle the row; the
// content keeps its own taps. Put the content inside (it is given the width beside the mark and
// the row's height) and give the row its height. Rows with a swipe action put this inside a
// SwipeActionRow.
Item {
    id: row

    property appTheme theme: ThemeScope.theme
    property bool selecting: false
    property bool checked: false
    property color selectedColor: theme.look.accentSymbolColor
    // Space kept free between the list's edges and the row.
    property real leadingInset: 0
    property real trailingInset: 0
    // While selecting: space before the mark, the mark's size, and space between it and the content.
    property real markLead: 12
    property real markSize: 22
    property real markGap: 4
    property alias markObjectName: markStrip.objectName
    default property alias rowContent: holder.data

    signal toggled

    implicitWidth: 360

    MouseArea {
        id: markStrip
        x: row.leadingInset
        width: row.markLead + row.markSize + row.markGap
        height: row.height
        visible: row.selecting
        onClicked: row.toggled()

        SelectionMark {
            x: row.markLead
            anchors.verticalCenter: parent.verticalCenter
            selected: row.checked
            selectedColor: row.selectedColor
            size: row.markSize
        }
    }
    Item {
        id: holder
        x: row.leadingInset + (row.selecting ? markStrip.width : 0)
        width: row.width - x - row.trailingInset
        height: row.height
    }
}
