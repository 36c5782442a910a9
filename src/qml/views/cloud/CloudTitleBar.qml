pragma ComponentBehavior: Bound
import QtQuick
import Lyrabox

// The title bar of a cloud screen: the title in the middle, the buttons given as `leading` and
// `trailing` in a row at either edge.
Item {
    id: bar

    required property string title
    property alias leading: leadingRow.data
    property alias trailing: trailingRow.data

    implicitHeight: 56

    Row {
        id: leadingRow
        anchors.left: parent.left
        anchors.leftMargin: ThemeScope.theme.look.space.small
        anchors.verticalCenter: parent.verticalCenter
    }
    ThemedText {
        anchors.centerIn: parent
        text: bar.title
        font.pixelSize: ThemeScope.theme.look.text.title3
        font.bold: true
    }
    Row {
        id: trailingRow
        anchors.right: parent.right
        anchors.rightMargin: ThemeScope.theme.look.space.small
        anchors.verticalCenter: parent.verticalCenter
    }
}
