pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Lyrabox

// The pink cartoon theme's own tab bar: one cartoon image per tab, shared equally across the row,
// the selected one fully opaque and the others at half opacity, on the theme's surface colour.
Rectangle {
    id: bar

    required property appTheme theme
    ThemeScope.theme: bar.theme
    required property list<rootTab> tabs
    required property int selectedIndex

    signal tabSelected(int tab)

    implicitHeight: separator.height + row.implicitHeight
    color: bar.theme.surfaceColor

    Rectangle {
        id: separator

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: 0.5
        color: ColorOpacity.scaled(bar.theme.primaryColor, 0.2)
    }

    Row {
        id: row

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: separator.bottom
        leftPadding: bar.theme.look.space.large
        rightPadding: bar.theme.look.space.large
        bottomPadding: bar.theme.look.space.tight

        Repeater {
            model: bar.tabs

            AbstractButton {
                id: button

                required property rootTab modelData
                required property int index

                objectName: modelData.name + "TabButton"
                width: (row.width - row.leftPadding - row.rightPadding) / bar.tabs.length
                topPadding: bar.theme.look.space.small
                bottomPadding: bar.theme.look.space.compact
                focusPolicy: Qt.TabFocus
                Accessible.name: modelData.title
                onClicked: bar.tabSelected(modelData.tab)

                ThemedToolTip {
                    theme: bar.theme
                    visible: button.hovered
                    text: button.modelData.title
                }

                // The cartoon picture over the tab's name.
                contentItem: Column {
                    spacing: bar.theme.look.space.hairline

                    Image {
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: 28
                        height: 28
                        source: KawaiiIcon.source(button.modelData.kawaiiIcon)
                        sourceSize.width: 56
                        sourceSize.height: 56
                        fillMode: Image.PreserveAspectFit
                        opacity: button.index === bar.selectedIndex ? 1.0 : 0.5
                    }
                    Text {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: button.modelData.title
                        textFormat: Text.PlainText
                        font.pixelSize: bar.theme.look.text.tiny
                        color: button.index === bar.selectedIndex ? bar.theme.look.readableTextColor
                                                                  : bar.theme.look.readableSecondaryTextColor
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
