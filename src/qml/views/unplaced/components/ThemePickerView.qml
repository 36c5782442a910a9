pragma ComponentBehavior: Bound
import QtQuick
import Lyrabox

// "界面主题": a titled card with one segment per theme; choosing one switches the whole application
// (the switch lands on a later turn of the event loop).
Item {
    id: view

    property appTheme theme: ThemeScope.theme

    implicitWidth: 360
    implicitHeight: content.implicitHeight + 32

    ThemedCard {
        anchors.fill: parent
    }
    Column {
        id: content
        x: 16
        y: 16
        width: view.width - 32
        spacing: view.theme.look.space.medium

        Text {
            text: "界面主题"
            font.pixelSize: view.theme.look.text.body
            font.weight: Font.DemiBold
            color: view.theme.primaryTextColor
        }
        SystemSegmentedControl {
            objectName: "themeSegments"
            // The picker's own label: not shown by a segmented control, but what assistive tools read.
            Accessible.name: "主题"
            width: parent.width
            segments: ThemeManager.themeChoices
            currentIndex: ThemeManager.currentThemeIndex
            darkAppearance: view.theme.backgroundColor.hslLightness < 0.5
            onActivated: index => ThemeManager.currentThemeIndex = index
        }
    }
}
