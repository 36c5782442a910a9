pragma ComponentBehavior: Bound
import QtQuick
import Lyrabox

// The round check box in front of a row while selecting: the selection mark, taking clicks.
Item {
    id: mark

    property appTheme theme: ThemeScope.theme
    required property bool checked

    signal toggled

    implicitWidth: 12 + 24 + 4
    implicitHeight: 24

    SelectionMark {
        x: 12
        anchors.verticalCenter: parent.verticalCenter
        selected: mark.checked
        size: 24
    }
    MouseArea {
        anchors.fill: parent
        onClicked: mark.toggled()
    }
}
