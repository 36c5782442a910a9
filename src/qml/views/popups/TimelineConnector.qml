pragma ComponentBehavior: Bound
import QtQuick
import Lyrabox

// The faint line between two versions of the timeline, under the middle of the dots' column.
Item {
    id: connector

    required property appTheme theme

    ThemeScope.theme: connector.theme
    implicitHeight: 20

    Rectangle {
        x: 11
        width: 2
        height: parent.height
        color: ColorOpacity.scaled(connector.theme.secondaryTextColor, 0.2)
    }
}
