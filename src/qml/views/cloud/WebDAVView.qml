pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lyrabox

// The cloud tab: the saved WebDAV and Navidrome servers, or a welcome page while there are none;
// the songs of either source with their search; the add menu and the refresh button; the two
// server forms, the delete confirmations and the scanning card. What each action does lives in
// WebDAVViewModel; this lays it out and keeps which sheet is open.
Item {
    id: page

    property appTheme theme: ThemeManager.currentTheme

    property bool showAddSheet: false
    property bool showAddNavidromeSheet: false
    property string editingConfigId: ""
    property string editingNavidromeConfigId: ""
    property bool showNavidromeScreen: false

    ThemeScope.theme: page.theme
    onVisibleChanged: {
        if (visible)
            cloud.appear();
    }

    WebDAVViewModel {
        id: cloud
    }

    KawaiiFloatingDecorations {
        anchors.fill: parent
        count: 5
        enabled: false
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        CloudTitleBar {
            Layout.fillWidth: true
            title: "网盘"
            leading: CloudToolButton {
                objectName: "cloudRefreshButton"
                visible: cloud.hasAnyServer
                enabled: !cloud.isScanning
                symbol: "arrow.clockwise"
                toolTip: "刷新"
                onClicked: cloud.refreshAll()

                BusyIndicator {
                    anchors.centerIn: parent
                    visible: cloud.isScanning
                    running: visible
                    scale: 0.8
                }
            }
            trailing: [
                CloudToolButton {
                    objectName: "openNavidromeScreenButton"
                    symbol: "server.rack"
                    toolTip: "Navidrome"
                    onClicked: page.showNavidromeScreen = true
                },
                CloudToolButton {
                    objectName: "cloudAddMenuButton"
                    symbol: "plus"
                    toolTip: "添加服务器"
                    onClicked: addMenu.popup()

                    ThemedMenu {
                        id: addMenu

                        ThemedMenuItem {
                            objectName: "addWebDAVMenuItem"
                            text: "添加 WebDAV"
                            symbol: "externaldrive.connected.to.line.below"
                            onTriggered: page.showAddSheet = true
                        }
                        ThemedMenuItem {
                            objectName: "addNavidromeMenuItem"
                            text: "添加 Navidrome"
                            symbol: "server.rack"
                            onTriggered: page.showAddNavidromeSheet = true
                        }
                    }
                }
            ]
        }
        BoundLoader {
            Layout.fillWidth: true
            Layout.fillHeight: true
            sourceComponent: cloud.hasAnyServer ? sections : emptyState
        }
    }

    Component {
        id: sections

        CloudSections {
            pickerName: "cloudSectionPicker"
            options: [WebDAVViewModel.Servers, WebDAVViewModel.Songs]
            selection: cloud.selectedSection
            labels: options.map(option => cloud.sectionTitle(option))
            content: cloud.selectedSection === WebDAVViewModel.Songs ? songList : serverList
            onSelectionRequested: option => cloud.selectedSection = option
        }
    }

    Component {
        id: serverList

        CloudServerList {
            id: servers

            rows: [
                ThemedSectionHeader {
                    visible: cloud.navidromeServers.count > 0
                    x: 12
                    width: parent.width - 24
                    title: "Navidrome"
                },
                Repeater {
                    model: cloud.navidromeServers

                    delegate: ThemedServerRow {
                        required property string serverId
                        required isConnected
                        required songCount

                        objectName: "navidromeServerRow:" + name
                        x: 12
                        width: servers.width - 24
                        symbol: "server.rack"
                        refreshText: "刷新歌曲列表"
                        onTapped: cloud.tapNavidromeServer(serverId)
                        onScanRequested: cloud.reloadNavidromeSongs()
                        onEditRequested: page.editingNavidromeConfigId = serverId
                        onDeleteRequested: cloud.requestNavidromeDeletion(serverId)
                    }
                },
                CloudErrorBanner {
                    objectName: "navidromeBanner"
                    width: parent.width
                    message: cloud.navidromeBanner
                },
                ThemedSectionHeader {
                    visible: cloud.webDAVServers.count > 0
                    x: 12
                    width: parent.width - 24
                    title: "WebDAV"
                },
                Repeater {
                    model: cloud.webDAVServers

                    delegate: ThemedServerRow {
                        required property string serverId
                        required isConnected
                        required songCount

                        required property int port

                        objectName: "webDAVServerRow:" + name
                        x: 12
                        width: servers.width - 24
                        symbol: WebDAVServerRowText.hostSymbol(serverUrl, port)
                        onTapped: cloud.tapWebDAVServer(serverId)
                        onScanRequested: cloud.scanWebDAVServer(serverId)
                        onEditRequested: page.editingConfigId = serverId
                        onDeleteRequested: cloud.requestWebDAVDeletion(serverId)
                    }
                },
                CloudErrorBanner {
                    objectName: "webDAVBanner"
                    width: parent.width
                    message: cloud.webDAVBanner
                }
            ]
        }
    }

    Component {
        id: songList

        CloudSongList {
            source: cloud
            rowName: "cloudSongRow:"
            listName: "cloudSongList"
            spacing: page.theme.look.space.tight

            // No songs in the source: a hint instead of the list.
            placeholder: Column {
                anchors.centerIn: parent
                spacing: page.theme.look.space.large

                SymbolIcon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    symbol: "music.note"
                    color: Qt.rgba(page.theme.secondaryTextColor.r, page.theme.secondaryTextColor.g,
                                   page.theme.secondaryTextColor.b, 0.5)
                    size: 50
                }
                ThemedText {
                    anchors.horizontalCenter: parent.horizontalCenter
                    tone: ThemedText.Tone.Secondary
                    text: "暂无音乐"
                    font.pixelSize: page.theme.look.text.body
                    font.bold: true
                }
                ThemedText {
                    objectName: "emptySongsHint"
                    anchors.horizontalCenter: parent.horizontalCenter
                    tone: ThemedText.Tone.Secondary
                    opacity: 0.8
                    text: cloud.emptySongsHint
                    font.pixelSize: page.theme.look.text.subheadline
                }
            }
            // Above the list and above the hint alike: a source without songs (a server that cannot
            // be reached) must not take away the way to the other one.
            header: [
                ThemedSegmentedPicker {
                    id: sourcePicker

                    objectName: "cloudSourcePicker"
                    visible: cloud.showSourceSwitch
                    x: 12
                    width: parent.width - 24
                    options: [WebDAVViewModel.WebDAV, WebDAVViewModel.Navidrome]
                    selection: cloud.songsSource
                    labels: options.map(option => cloud.sourceTitle(option))
                    onSelectionRequested: option => cloud.songsSource = option
                },
                Column {
                    visible: cloud.hasDisplayedSongs
                    width: parent.width
                    topPadding: sourcePicker.visible ? 8 : 0
                    bottomPadding: page.theme.look.space.tight
                    spacing: page.theme.look.space.small

                    ThemedSearchBar {
                        objectName: "cloudSearchBar"
                        x: 12
                        width: parent.width - 24
                        placeholder: "搜索音乐"
                        text: cloud.searchText
                        onQueryEdited: text => cloud.searchText = text
                    }
                    Item {
                        x: 16
                        width: parent.width - 32
                        height: countLine.implicitHeight + 4

                        ThemedText {
                            id: countLine

                            objectName: "cloudSongCount"
                            tone: ThemedText.Tone.Secondary
                            text: cloud.songCountText
                            font.pixelSize: page.theme.look.text.caption
                        }
                        ThemedText {
                            anchors.right: parent.right
                            tone: ThemedText.Tone.Secondary
                            opacity: 0.8
                            text: cloud.lastScanText
                            font.pixelSize: page.theme.look.text.caption2
                        }
                    }
                }
            ]
        }
    }

    Component {
        id: emptyState

        ColumnLayout {
            objectName: "cloudEmptyState"
            spacing: page.theme.look.space.extraWide

            Item {
                Layout.fillHeight: true
            }
            SymbolIcon {
                Layout.alignment: Qt.AlignHCenter
                symbol: "cloud"
                color: Qt.rgba(page.theme.secondaryTextColor.r, page.theme.secondaryTextColor.g,
                               page.theme.secondaryTextColor.b, 0.6)
                size: 70
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: page.theme.look.space.small

                ThemedText {
                    Layout.alignment: Qt.AlignHCenter
                    text: "未配置连接"
                    font.pixelSize: page.theme.look.text.title2
                    font.weight: Font.DemiBold
                }
                ThemedText {
                    Layout.fillWidth: true
                    Layout.leftMargin: 40
                    Layout.rightMargin: 40
                    tone: ThemedText.Tone.Secondary
                    text: "添加 WebDAV 或 Navidrome 服务器以访问云端音乐"
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    font.pixelSize: page.theme.look.text.subheadline
                }
            }
            ThemedButton {
                objectName: "emptyAddWebDAVButton"
                Layout.alignment: Qt.AlignHCenter
                text: "添加 WebDAV"
                onClicked: page.showAddSheet = true
            }
            ThemedButton {
                objectName: "emptyAddNavidromeButton"
                Layout.alignment: Qt.AlignHCenter
                text: "添加 Navidrome"
                onClicked: page.showAddNavidromeSheet = true
            }
            Item {
                Layout.fillHeight: true
            }
            ThemedCard {
                Layout.fillWidth: true
                Layout.leftMargin: page.theme.look.space.large
                Layout.rightMargin: page.theme.look.space.large
                Layout.bottomMargin: 100
                implicitHeight: features.implicitHeight + 32

                Column {
                    id: features

                    x: 16
                    y: 16
                    spacing: page.theme.look.space.medium

                    Repeater {
                        model: [["checkmark.circle", "支持坚果云、NextCloud、群晖等"],
                                ["play.circle", "流式播放，无需下载"],
                                ["lock.shield", "密码安全存储在系统密钥环"]]

                        delegate: Row {
                            id: feature

                            required property var modelData

                            spacing: page.theme.look.space.medium

                            Item {
                                width: 24
                                height: 20

                                SymbolIcon {
                                    anchors.centerIn: parent
                                    symbol: feature.modelData[0]
                                    color: page.theme.look.accentSymbolColor
                                    size: 18
                                }
                            }
                            ThemedText {
                                tone: ThemedText.Tone.Secondary
                                text: feature.modelData[1]
                                font.pixelSize: page.theme.look.text.subheadline
                            }
                        }
                    }
                }
            }
        }
    }

    // The scanning card: over the middle of the screen only, nothing around it blocked.
    Pane {
        objectName: "scanningOverlay"
        anchors.centerIn: parent
        visible: cloud.isScanning
        padding: 30
        opacity: 0.95

        Column {
            spacing: page.theme.look.space.large

            BusyIndicator {
                anchors.horizontalCenter: parent.horizontalCenter
                running: cloud.isScanning
                scale: 1.5
            }
            Label {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "正在扫描..."
                font.bold: true
            }
            ProgressBar {
                objectName: "scanProgressBar"
                visible: cloud.scanProgress > 0
                width: 200
                value: cloud.scanProgress
            }
            ThemedButton {
                objectName: "cancelScanButton"
                anchors.horizontalCenter: parent.horizontalCenter
                text: "取消"
                onClicked: cloud.cancelScan()
            }
        }
    }

    BoundLoader {
        anchors.fill: parent
        active: page.showAddSheet || page.editingConfigId.length > 0
        sourceComponent: WebDAVConfigView {
            objectName: "webDAVConfigView"
            editingConfigId: page.editingConfigId
            onCloseRequested: {
                page.showAddSheet = false;
                page.editingConfigId = "";
            }
        }
    }
    BoundLoader {
        anchors.fill: parent
        active: page.showAddNavidromeSheet || page.editingNavidromeConfigId.length > 0
        sourceComponent: NavidromeConfigView {
            objectName: "navidromeConfigView"
            editingConfigId: page.editingNavidromeConfigId
            onCloseRequested: {
                page.showAddNavidromeSheet = false;
                page.editingNavidromeConfigId = "";
            }
        }
    }
    BoundLoader {
        anchors.fill: parent
        active: cloud.hasPendingDeletion
        sourceComponent: ConfirmationDialog {
            objectName: "deleteConfirmation"
            title: "删除服务器"
            message: cloud.deletionMessage
            onConfirmed: cloud.confirmDeletion()
            onCancelled: cloud.cancelDeletion()
        }
    }
    BoundLoader {
        anchors.fill: parent
        active: page.showNavidromeScreen
        sourceComponent: NavidromeView {
            objectName: "navidromeScreen"
            theme: page.theme
            onCloseRequested: page.showNavidromeScreen = false
        }
    }
}
