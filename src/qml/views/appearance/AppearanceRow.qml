pragma ComponentBehavior: Bound
import QtQuick
import Lyrabox

// One row of an appearance section: padded content on the card, optionally tappable as a whole.
Item {
    id: row

    property appTheme theme: ThemeScope.theme
    property bool tappable: false
    default property alias content: box.data

    signal tapped()

    // A row with taller content sets its own implicitHeight.
    width: parent ? parent.width : implicitWidth
    implicitWidth: 240
    implicitHeight: 52

    Rectangle {
        anchors.fill: parent
        visible: area.pressed
        color: ColorOpacity.scaled(row.theme.primaryTextColor, 0.08)
    }
    MouseArea {
        id: area
        anchors.fill: parent
        enabled: row.tappable
        cursorShape: row.tappable ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: row.tapped()
    }
    Item {
        id: box
        x: 14
        y: 12
        width: row.width - 28
        height: row.height - 24
    }
}
