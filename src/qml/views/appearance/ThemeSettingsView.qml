pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lyrabox

// "外观与主题": the interface theme from three preview cards (the switch lands a moment later and
// the whole window follows), the stored display mode, and the rows that open the accent colour
// and app icon sheets. Nothing is copied: every value is read from its service.
Item {
    id: page

    required property appTheme theme

    ThemeScope.theme: page.theme
    ThemeSettingsViewModel {
        id: settings
    }

    ThemedBackground {
        anchors.fill: parent
    }
    ThemedNavigationBar {
        id: bar
        width: parent.width
        title: "外观与主题"
        showsBack: page.StackView.view !== null
        onBackRequested: page.StackView.view.pop()
    }
    Flickable {
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentHeight: content.implicitHeight + 40
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: content
            x: 16
            y: 16
            width: Math.min(parent.width - 32, 688)
            spacing: page.theme.look.space.extraWide

            AppearanceSection {
                width: parent.width
                title: "UI 风格"
                footer: "拟态风格采用经典的凸起阴影效果，可爱粉粉风格使用柔和的粉色渐变。"

                AppearanceRow {
                    implicitHeight: styleColumn.implicitHeight + 40

                    Column {
                        id: styleColumn
                        y: 8
                        width: parent.width
                        spacing: page.theme.look.space.medium

                        Text {
                            text: "界面风格"
                            font.pixelSize: page.theme.look.text.subheadline
                            color: page.theme.secondaryTextColor
                        }
                        RowLayout {
                            width: parent.width
                            spacing: page.theme.look.space.medium

                            Repeater {
                                model: ThemeManager.themeChoices

                                UIStyleThemeButton {
                                    required property appearanceChoice modelData
                                    objectName: "themeCard_" + modelData.rawValue
                                    Layout.fillWidth: true
                                    type: modelData.value
                                    isSelected: ThemeManager.currentThemeType === modelData.value
                                    onTapped: ThemeManager.switchTo(modelData.value)
                                }
                            }
                        }
                    }
                }
            }
            AppearanceSection {
                width: parent.width
                title: "显示模式"

                AppearanceRow {

                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "主题模式"
                        font.pixelSize: page.theme.look.text.callout
                        color: page.theme.primaryTextColor
                    }
                    ThemedComboBox {
                        id: modeBox
                        objectName: "themeModeBox"
                        theme: page.theme
                        readonly property var modes: ["light", "dark", "system"]
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        implicitWidth: 150
                        model: ["浅色", "深色", "跟随系统"]
                        currentIndex: modes.indexOf(settings.themeMode)
                        onActivated: index => settings.themeMode = modes[index]
                    }
                }
            }
            AppearanceSection {
                width: parent.width
                title: "颜色"

                AppearanceRow {
                    objectName: "accentColorRow"
                    tappable: true
                    onTapped: accentSheet.open()

                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "强调色"
                        font.pixelSize: page.theme.look.text.callout
                        color: page.theme.primaryTextColor
                    }
                    Row {
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: page.theme.look.space.small

                        Rectangle {
                            objectName: "accentSwatch"
                            width: 24
                            height: 24
                            radius: 12
                            color: ThemeService.accentColor
                        }
                        Text {
                            objectName: "accentNameText"
                            anchors.verticalCenter: parent.verticalCenter
                            text: ThemeService.accentColorName
                            font.pixelSize: page.theme.look.text.subheadline
                            color: page.theme.secondaryTextColor
                        }
                    }
                }
            }
            AppearanceSection {
                width: parent.width
                title: "图标"

                AppearanceRow {
                    objectName: "appIconRow"
                    tappable: true
                    onTapped: iconSheet.open()

                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "应用图标"
                        font.pixelSize: page.theme.look.text.callout
                        color: page.theme.primaryTextColor
                    }
                    Row {
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: page.theme.look.space.small

                        AppIconPreview {
                            objectName: "appIconRowPreview"
                            width: 32
                            height: 32
                            radius: 7
                            iconName: AppIconService.currentIconName
                        }
                        SymbolIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            symbol: "chevron.right"
                            size: 12
                            color: page.theme.secondaryTextColor
                        }
                    }
                }
            }
        }
    }

    AccentColorPickerView {
        id: accentSheet
        objectName: "accentColorSheet"
        theme: page.theme
    }
    AppIconPickerView {
        id: iconSheet
        objectName: "appIconSheet"
        theme: page.theme
    }
}
