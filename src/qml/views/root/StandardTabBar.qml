pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Lyrabox

// The tab bar of the classic and neumorphism themes: symbol and title per tab, the selected one in
// the theme's primary colour (its title in the accent made readable), on the theme's bar colour.
Rectangle {
    id: bar

    required property appTheme theme
    ThemeScope.theme: bar.theme
    required property list<rootTab> tabs
    required property int selectedIndex

    signal tabSelected(int tab)

    implicitHeight: row.implicitHeight + 1
    color: ThemedBarAppearance.tabBarColor(bar.theme)

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: 1
        color: ColorOpacity.scaled(bar.theme.secondaryTextColor, 0.25)
    }

    Row {
        id: row

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom

        Repeater {
            model: bar.tabs

            AbstractButton {
                id: button

                required property rootTab modelData
                required property int index
                readonly property bool selected: index === bar.selectedIndex

                objectName: modelData.name + "TabButton"
                width: row.width / bar.tabs.length
                implicitHeight: 56
                focusPolicy: Qt.TabFocus
                Accessible.name: modelData.title
                onClicked: bar.tabSelected(modelData.tab)

                contentItem: Column {
                    spacing: bar.theme.look.space.hairline
                    topPadding: 7

                    SymbolIcon {
                        anchors.horizontalCenter: parent.horizontalCenter
                        symbol: button.modelData.icon
                        color: button.selected ? bar.theme.look.accentSymbolColor : bar.theme.secondaryTextColor
                        size: 24
                    }
                    Text {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: button.modelData.title
                        color: button.selected ? bar.theme.look.accentTextColor : bar.theme.secondaryTextColor
                        font.pixelSize: bar.theme.look.text.caption2
                    }
                }
                background: Rectangle {
                    color: "transparent"
                    border.width: button.visualFocus ? 2 : 0
                    border.color: bar.theme.look.accentSymbolColor
                    radius: bar.theme.look.corner.medium
                }
            }
        }
    }
}
