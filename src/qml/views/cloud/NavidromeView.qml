pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lyrabox

// The Navidrome screen: the enabled servers (a tap connects, loads the random songs and opens the
// search), the connection button, the add and edit forms, the delete confirmation, and the search
// of the connected server's songs. Its logic lives in NavidromeViewModel. Opened from the cloud
// tab; Esc or the back button closes it.
Rectangle {
    id: screen

    required property appTheme theme
    property bool showAddSheet: false
    property string editingConfigId: ""

    signal closeRequested()

    color: theme.backgroundColor
    ThemeScope.theme: screen.theme

    Keys.onEscapePressed: screen.closeRequested()
    Component.onCompleted: forceActiveFocus()

    NavidromeViewModel {
        id: navidrome
    }

    MouseArea {
        anchors.fill: parent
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
            title: "Navidrome"
            leading: [
                CloudToolButton {
                    objectName: "navidromeBackButton"
                    symbol: "chevron.left"
                    toolTip: "返回"
                    onClicked: screen.closeRequested()
                },
                CloudToolButton {
                    objectName: "navidromeConnectionButton"
                    visible: navidrome.hasAnyServer
                    symbol: navidrome.isConnected ? "bolt.horizontal.circle.fill" : "bolt.horizontal.circle"
                    toolTip: "断开连接"
                    onClicked: navidrome.disconnect()
                }
            ]
            trailing: CloudToolButton {
                objectName: "navidromeAddButton"
                symbol: "plus"
                toolTip: "添加服务器"
                onClicked: screen.showAddSheet = true
            }
        }
        BoundLoader {
            Layout.fillWidth: true
            Layout.fillHeight: true
            sourceComponent: navidrome.hasAnyServer ? content : emptyState
        }
    }

    Component {
        id: content

        CloudSections {
            pickerName: "navidromeSectionPicker"
            options: [NavidromeViewModel.Servers, NavidromeViewModel.Search]
            selection: navidrome.selectedSection
            labels: options.map(option => navidrome.sectionTitle(option))
            content: navidrome.selectedSection === NavidromeViewModel.Search ? searchSection : serversSection
            onSelectionRequested: option => navidrome.selectedSection = option
        }
    }

    Component {
        id: serversSection

        CloudServerList {
            id: servers

            rows: [
                Repeater {
                    model: navidrome.servers

                    delegate: ThemedServerRow {
                        required property string serverId
                        required isConnected

                        objectName: "navidromeScreenRow:" + name
                        x: 12
                        width: servers.width - 24
                        symbol: "server.rack"
                        refreshText: ""
                        onTapped: navidrome.tapServer(serverId)
                        onEditRequested: screen.editingConfigId = serverId
                        onDeleteRequested: navidrome.requestDeletion(serverId)
                    }
                },
                CloudErrorBanner {
                    objectName: "navidromeScreenBanner"
                    width: parent.width
                    message: navidrome.banner
                }
            ]
        }
    }

    Component {
        id: searchSection

        ColumnLayout {
            spacing: 0
            Component.onCompleted: navidrome.searchSectionShown()

            ThemedSearchBar {
                objectName: "navidromeSearchBar"
                Layout.fillWidth: true
                Layout.leftMargin: screen.theme.look.space.medium
                Layout.rightMargin: screen.theme.look.space.medium
                Layout.bottomMargin: screen.theme.look.space.small
                placeholder: "搜索歌曲 / 艺术家 / 专辑"
                text: navidrome.searchText
                onQueryEdited: text => navidrome.searchText = text
                Keys.onReturnPressed: navidrome.search()
                Keys.onEnterPressed: navidrome.search()
            }
            RowLayout {
                Layout.fillWidth: true
                Layout.leftMargin: screen.theme.look.space.medium
                Layout.rightMargin: screen.theme.look.space.medium
                Layout.bottomMargin: screen.theme.look.space.small

                ThemedButton {
                    objectName: "navidromeSearchButton"
                    text: "搜索"
                    enabled: navidrome.canSearch
                    onClicked: navidrome.search()
                }
                BusyIndicator {
                    Layout.leftMargin: screen.theme.look.space.small
                    Layout.preferredWidth: 28
                    Layout.preferredHeight: 28
                    visible: navidrome.isSearching
                    running: visible
                }
                Item {
                    Layout.fillWidth: true
                }
            }
            CloudSongList {
                Layout.fillWidth: true
                Layout.fillHeight: true
                source: navidrome
                rowName: "navidromeSongRow:"
                listName: "navidromeSongList"
                rowInset: 12
                spacing: screen.theme.look.space.small

                placeholder: Column {
                    anchors.centerIn: parent
                    width: parent.width - 48
                    spacing: screen.theme.look.space.medium

                    SymbolIcon {
                        anchors.horizontalCenter: parent.horizontalCenter
                        symbol: "magnifyingglass"
                        color: Qt.rgba(screen.theme.secondaryTextColor.r, screen.theme.secondaryTextColor.g,
                                       screen.theme.secondaryTextColor.b, 0.6)
                        size: 34
                    }
                    ThemedText {
                        objectName: "navidromePlaceholder"
                        width: parent.width
                        tone: ThemedText.Tone.Secondary
                        text: navidrome.emptySongsHint
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        font.pixelSize: screen.theme.look.text.subheadline
                    }
                }
            }
        }
    }

    Component {
        id: emptyState

        ColumnLayout {
            objectName: "navidromeEmptyState"
            spacing: screen.theme.look.space.extraWide

            Item {
                Layout.fillHeight: true
            }
            SymbolIcon {
                Layout.alignment: Qt.AlignHCenter
                symbol: "server.rack"
                color: Qt.rgba(screen.theme.secondaryTextColor.r, screen.theme.secondaryTextColor.g,
                               screen.theme.secondaryTextColor.b, 0.6)
                size: 70
            }
            ThemedText {
                Layout.alignment: Qt.AlignHCenter
                text: "未配置 Navidrome"
                font.pixelSize: screen.theme.look.text.title2
                font.weight: Font.DemiBold
            }
            ThemedText {
                Layout.fillWidth: true
                Layout.leftMargin: 40
                Layout.rightMargin: 40
                tone: ThemedText.Tone.Secondary
                text: "添加 Navidrome 服务器后，可直接搜索并流式播放"
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                font.pixelSize: screen.theme.look.text.subheadline
            }
            ThemedButton {
                objectName: "navidromeEmptyAddButton"
                Layout.alignment: Qt.AlignHCenter
                text: "添加服务器"
                onClicked: screen.showAddSheet = true
            }
            Item {
                Layout.preferredHeight: 100
            }
        }
    }

    BoundLoader {
        anchors.fill: parent
        active: screen.showAddSheet || screen.editingConfigId.length > 0
        sourceComponent: NavidromeConfigView {
            editingConfigId: screen.editingConfigId
            onCloseRequested: {
                screen.showAddSheet = false;
                screen.editingConfigId = "";
            }
        }
    }
    BoundLoader {
        anchors.fill: parent
        active: navidrome.hasPendingDeletion
        sourceComponent: ConfirmationDialog {
            title: "删除服务器"
            message: navidrome.deletionMessage
            onConfirmed: navidrome.confirmDeletion()
            onCancelled: navidrome.cancelDeletion()
        }
    }
}
