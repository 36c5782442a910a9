pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Lyrabox

// The settings tab: the root of the tab's own stack. Six cards of rows lead to every adjustable
// part of the application; each row pushes a screen onto the stack, opens a sheet, or acts. The
// screens of other areas are opened by their file, each bound to the tab's theme, so that a new
// accent reaches a page already open.
Item {
    id: page

    property appTheme theme: ThemeManager.currentTheme
    ThemeScope.theme: page.theme
    // Keeps the open pages for a rebuilt settings tab (a theme switch); none in a test's overlay.
    property ContentViewModel navigation: null

    // The floating mini player steps aside while a settings page is open over the root.
    CoveringSheet.shown: page.visible && stack.depth > 1

    SettingsViewModel {
        id: settings
        onUpdateCheckFinished: {
            // A newer version shows the update pop-up; every other outcome is said here.
            if (settings.updateOutcome.length > 0)
                updateOutcomeAlert.open();
        }
        onCacheClearRefused: message => {
            cacheRefusedAlert.message = message;
            cacheRefusedAlert.open();
        }
    }

    function push(file: string): void {
        stack.push(Qt.resolvedUrl(file), {theme: Qt.binding(() => page.theme)});
        if (page.navigation)
            page.navigation.settingsPages = [...page.navigation.settingsPages, file];
    }

    // A tap on the shown tab's button comes back to the first page.
    function popToRoot(): void {
        stack.pop(null);
    }

    // Pops are written back to the navigation state once the pages kept from before a rebuild are
    // pushed again, and no more while the tab is taken down.
    property bool recordsPops: false

    Component.onCompleted: {
        if (!page.navigation)
            return;
        for (const file of page.navigation.settingsPages)
            stack.push(Qt.resolvedUrl(file), {theme: Qt.binding(() => page.theme)}, StackView.Immediate);
        page.recordsPops = true;
    }
    Component.onDestruction: page.recordsPops = false

    StackView {
        id: stack
        objectName: "settingsStack"
        anchors.fill: parent
        initialItem: rootPage
        pushEnter: Transition {}
        pushExit: Transition {}
        popEnter: Transition {}
        popExit: Transition {}
        // Back on the root, the cache may have grown (downloads) since it was measured.
        onDepthChanged: {
            if (stack.depth === 1)
                settings.refreshCacheSize();
            const kept = stack.depth - 1;
            if (page.recordsPops && page.navigation.settingsPages.length > kept)
                page.navigation.settingsPages = page.navigation.settingsPages.slice(0, kept);
        }
    }

    Component {
        id: rootPage

        Item {
            KawaiiFloatingDecorations {
                anchors.fill: parent
                count: 5
                enabled: false
            }
            ThemedNavigationBar {
                id: bar
                width: parent.width
                title: "设置"
            }
            Flickable {
                objectName: "settingsList"
                anchors.top: bar.bottom
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                contentHeight: cards.implicitHeight + 8 + 100
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {}

                Column {
                    id: cards
                    x: 16
                    y: 8
                    width: parent.width - 32
                    spacing: page.theme.look.space.large

                    Item {
                        objectName: "settingsStickerRow"
                        visible: page.theme.isKawaiiPink
                        width: parent.width
                        height: visible ? 42 : 0

                        KawaiiSticker {
                            x: 24
                            y: -8
                            imageName: KawaiiCartoon.at(3)
                            size: 50
                            turn: -10
                        }
                        KawaiiSticker {
                            x: parent.width - 24 - width
                            y: -8
                            imageName: KawaiiCartoon.at(7)
                            size: 45
                            turn: 8
                        }
                    }

                    ThemedSettingsSection {
                        width: parent.width
                        title: "外观"

                        SettingsRowButton {
                            objectName: "themeSettingsRow"
                            symbol: "paintbrush.fill"
                            badgeColor: NamedColors.purple
                            title: "外观与主题"
                            onClicked: page.push("../appearance/ThemeSettingsView.qml")
                        }
                        SettingsRowButton {
                            objectName: "nowPlayingSettingsRow"
                            symbol: "play.circle.fill"
                            badgeColor: NamedColors.pink
                            title: "播放界面"
                            onClicked: page.push("../appearance/NowPlayingSettingsView.qml")
                        }
                        SettingsRowButton {
                            objectName: "webDAVTabRow"
                            symbol: "cloud"
                            badgeColor: NamedColors.cyan
                            title: "显示网盘功能"
                            trailingSpace: webDAVSwitch.width + 8
                            onClicked: settings.showWebDAVTab = !settings.showWebDAVTab

                            ThemedSwitch {
                                id: webDAVSwitch
                                objectName: "webDAVTabSwitch"
                                anchors.right: parent.right
                                anchors.rightMargin: page.theme.look.space.small
                                anchors.verticalCenter: parent.verticalCenter
                                checked: settings.showWebDAVTab
                                theme: page.theme
                                onToggled: settings.showWebDAVTab = webDAVSwitch.checked
                            }
                        }
                    }

                    ThemedSettingsSection {
                        width: parent.width
                        title: "播放与资料库"

                        SettingsRowButton {
                            objectName: "playbackSettingsRow"
                            symbol: "waveform"
                            badgeColor: NamedColors.blue
                            title: "播放设置"
                            onClicked: page.push("PlaybackSettingsView.qml")
                        }
                        SettingsRowButton {
                            objectName: "equalizerRow"
                            symbol: "slider.vertical.3"
                            badgeColor: NamedColors.purple
                            title: "均衡器"
                            subtitle: settings.equalizerSubtitle
                            onClicked: sheet.show("../nowplaying/EqualizerView.qml", 1.0)
                        }
                        SettingsRowButton {
                            objectName: "librarySettingsRow"
                            symbol: "folder.fill"
                            badgeColor: NamedColors.orange
                            title: "资料库管理"
                            subtitle: settings.librarySubtitle
                            onClicked: page.push("LibrarySettingsView.qml")
                        }
                    }

                    ThemedSettingsSection {
                        width: parent.width
                        title: "在线音乐服务"

                        SettingsRowButton {
                            objectName: "apiSettingsRow"
                            symbol: "server.rack"
                            badgeColor: NamedColors.cyan
                            title: "API 服务器"
                            subtitle: settings.apiSubtitle
                            onClicked: sheet.show("../online/APISettingsView.qml", 0.9)
                        }
                    }

                    ThemedSettingsSection {
                        width: parent.width
                        title: "存储"

                        ThemedSettingsItem {
                            objectName: "cacheSizeRow"
                            width: parent.width
                            icon: "internaldrive.fill"
                            iconColor: NamedColors.gray
                            title: "缓存"
                            subtitle: settings.cacheSizeText.length > 0 ? settings.cacheSizeText : "计算中..."
                        }
                        SettingsRowButton {
                            objectName: "clearCacheRow"
                            symbol: "trash.fill"
                            badgeColor: NamedColors.red
                            title: "清除缓存"
                            enabled: !settings.isCacheBusy
                            onClicked: clearCacheAlert.open()
                        }
                    }

                    ThemedSettingsSection {
                        width: parent.width
                        title: "消息与更新"

                        SettingsRowButton {
                            objectName: "announcementHistoryRow"
                            symbol: "bell.fill"
                            badgeColor: NamedColors.orange
                            title: "公告历史"
                            onClicked: page.push("../popups/AnnouncementHistoryView.qml")
                        }
                        SettingsRowButton {
                            objectName: "updateHistoryRow"
                            symbol: "arrow.up.circle.fill"
                            badgeColor: NamedColors.green
                            title: "版本历史"
                            subtitle: "v" + settings.versionText
                            onClicked: page.push("../popups/UpdateHistoryView.qml")
                        }
                        SettingsRowButton {
                            objectName: "checkUpdateRow"
                            symbol: "arrow.clockwise.circle.fill"
                            badgeColor: NamedColors.blue
                            title: "检查更新"
                            subtitle: settings.updateSubtitle
                            enabled: !settings.isCheckingForUpdates
                            onClicked: settings.checkForUpdates()
                        }
                    }

                    ThemedSettingsSection {
                        width: parent.width
                        title: "关于"

                        SettingsRowButton {
                            objectName: "aboutRow"
                            symbol: "info.circle.fill"
                            badgeColor: NamedColors.blue
                            title: "关于"
                            subtitle: "v" + settings.versionText
                            onClicked: page.push("AboutView.qml")
                        }
                    }
                }
            }
        }
    }

    SettingsSheet {
        id: sheet
        objectName: "settingsSheet"
        theme: page.theme
    }

    ThemedAlert {
        id: clearCacheAlert
        objectName: "clearCacheAlert"
        theme: page.theme
        title: "清除缓存"
        message: "确定要清除所有缓存数据吗？"
        confirmText: "清除"
        onConfirmed: settings.clearCache()
    }
    ThemedAlert {
        id: cacheRefusedAlert
        objectName: "cacheRefusedAlert"
        theme: page.theme
        title: "清除缓存"
        cancelText: ""
        confirmText: "好"
        destructive: false
    }
    ThemedAlert {
        id: updateOutcomeAlert
        objectName: "updateOutcomeAlert"
        theme: page.theme
        title: "检查更新"
        message: settings.updateOutcome
        cancelText: ""
        confirmText: "好"
        destructive: false
    }
}
