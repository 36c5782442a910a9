import QtQuick
import Lyrabox

// The round check box in front of a row while selecting.
Item {
    id: mark

    property appTheme theme: ThemeScope.theme
    required property bool checked

    signal toggled

    implicitWidth: 12 + 24 + 4
    implicitHeight: 24

    SymbolIcon {
        x: 12
        anchors.verticalCenter: parent.verticalCenter
        symbol: mark.checked ? "checkmark.circle.fill" : "circle"
        color: mark.checked ? mark.theme.primaryColor : ColorOpacity.scaled(mark.theme.secondaryTextColor, 0.5)
        size: 24
    }
    MouseArea {
        anchors.fill: parent
        onClicked: mark.toggled()
    }
}
