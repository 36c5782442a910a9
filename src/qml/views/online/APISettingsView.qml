pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Lyrabox

// The online catalogue's API address, shown in a sheet: the address field, "保存设置" (an http or
// https address, trimmed), "恢复默认" after a confirmation, and "测试连接" with its result under
// it. A save or a reset takes effect at once. The screen never closes itself: "完成" asks the
// sheet to close.
Item {
    id: page

    required property appTheme theme

    ThemeScope.theme: page.theme
    signal doneRequested()

    component ActionRow: ScaleButton {
        id: action

        required property string symbol
        required property color symbolColor

        width: parent.width
        focusPolicy: Qt.StrongFocus
        opacity: enabled ? 1 : 0.4
        contentItem: Item {
            implicitHeight: 48

            SymbolIcon {
                id: actionIcon
                x: 16
                anchors.verticalCenter: parent.verticalCenter
                symbol: action.symbol
                color: action.symbolColor
                size: 20
            }
            ThemedText {
                anchors.left: actionIcon.right
                anchors.leftMargin: ThemeScope.theme.look.space.snug
                anchors.verticalCenter: parent.verticalCenter
                text: action.text
                font.pixelSize: ThemeScope.theme.look.text.body
                font.underline: action.visualFocus
            }
        }
    }

    component Footer: ThemedText {
        x: 4
        width: parent.width - 8
        tone: ThemedText.Tone.Secondary
        wrapMode: Text.Wrap
        font.pixelSize: ThemeScope.theme.look.text.caption
    }

    APISettingsViewModel {
        id: settings
    }
    Component.onCompleted: settings.appear()

    Rectangle {
        anchors.fill: parent
        color: page.theme.backgroundColor
    }

    ThemedNavigationBar {
        id: bar
        width: parent.width
        title: "API 服务器"
        trailing: [
            TextBarButton {
                objectName: "apiSettingsDoneButton"
                text: "完成"
                emphasised: true
                onClicked: page.doneRequested()
            }
        ]
    }

    Flickable {
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentHeight: sections.implicitHeight + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: sections
            x: 16
            y: 16
            width: parent.width - 32
            spacing: page.theme.look.space.small

            ThemedSettingsSection {
                width: parent.width
                title: "服务器配置"

                Column {
                    width: parent.width
                    padding: page.theme.look.space.large
                    spacing: page.theme.look.space.small

                    ThemedText {
                        tone: ThemedText.Tone.Secondary
                        text: "API 服务器地址"
                        font.pixelSize: page.theme.look.text.subheadline
                    }
                    ThemedTextField {
                        id: addressField
                        objectName: "apiURLField"
                        width: parent.width - 32
                        placeholder: "输入 API 服务器地址"
                        onTextChanged: settings.tempURL = addressField.text

                        // The model replaces the text when the screen shows and on a reset.
                        Connections {
                            target: settings

                            function onTempURLChanged(): void {
                                if (addressField.text !== settings.tempURL)
                                    addressField.text = settings.tempURL;
                            }
                        }
                    }
                }
            }
            Footer {
                text: "配置在线音乐搜索和排行榜的 API 服务器地址。修改后会立即生效。"
            }
            Item {
                width: 1
                height: 8
            }
            ThemedSettingsSection {
                width: parent.width
                title: ""

                ActionRow {
                    objectName: "apiSaveButton"
                    symbol: "checkmark.circle.fill"
                    symbolColor: page.theme.look.successColor
                    text: "保存设置"
                    enabled: settings.canSave
                    onClicked: {
                        if (!settings.save())
                            invalidAlert.open();
                    }
                }
                ActionRow {
                    objectName: "apiResetButton"
                    symbol: "arrow.counterclockwise"
                    symbolColor: ThemeScope.theme.look.warningColor
                    text: "恢复默认"
                    enabled: settings.canReset
                    onClicked: resetAlert.open()
                }
            }
            Item {
                width: 1
                height: 8
            }
            ThemedSettingsSection {
                width: parent.width
                title: ""

                ActionRow {
                    objectName: "apiTestButton"
                    symbol: "network"
                    symbolColor: page.theme.look.informationColor
                    text: "测试连接"
                    onClicked: settings.testConnection()
                }
            }
            Footer {
                text: "测试当前配置的 API 服务器是否可用。"
            }
            Row {
                x: 4
                width: parent.width - 8
                spacing: page.theme.look.space.small
                visible: settings.testState !== APISettingsViewModel.Idle

                BusyIndicator {
                    width: 20
                    height: 20
                    visible: running
                    running: settings.testState === APISettingsViewModel.Testing
                }
                Text {
                    objectName: "apiTestMessage"
                    width: parent.width - 28
                    text: settings.testMessage
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.pixelSize: page.theme.look.text.notice
                    color: settings.testState === APISettingsViewModel.Reachable ? page.theme.look.successColor
                         : settings.testState === APISettingsViewModel.Failed ? page.theme.look.readableDestructiveColor
                         : page.theme.secondaryTextColor
                }
            }
        }
    }

    ThemedAlert {
        id: invalidAlert
        objectName: "invalidURLAlert"
        theme: page.theme
        title: "无效的 URL"
        message: settings.invalidMessage
        cancelText: ""
        confirmText: "确定"
        destructive: false
    }
    ThemedAlert {
        id: resetAlert
        objectName: "resetURLAlert"
        theme: page.theme
        title: "恢复默认设置"
        message: "确定要恢复为默认的 API 服务器地址吗？"
        cancelText: "取消"
        confirmText: "恢复"
        onConfirmed: settings.resetToDefault()
    }
}
