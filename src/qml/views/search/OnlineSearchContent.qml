pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Lyrabox

// The online results: a spinner while a search runs; before a query, the charts; nothing while
// the typed query has not been searched; the service's error with 重试 and the way to the API
// address when the search failed; 没有结果 when it found nothing; otherwise the result rows
// under 在线结果 (n) and 多选. A tap plays
// the song with every result as the online queue, or toggles it while selecting; the selection is
// added to an online playlist through the picker sheet.
Item {
    id: content

    property appTheme theme: ThemeScope.theme
    required property SearchViewModel search
    required property SongRowActions actions

    Column {
        objectName: "onlineSearching"
        anchors.centerIn: parent
        visible: content.search.onlineState === SearchViewModel.Searching
        spacing: content.theme.look.space.small

        BusyIndicator {
            anchors.horizontalCenter: parent.horizontalCenter
            running: parent.visible
        }
        ThemedText {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "搜索中..."
            font.pixelSize: content.theme.look.text.subheadline
        }
    }
    TopListsView {
        objectName: "onlineCharts"
        anchors.fill: parent
        visible: content.search.onlineState === SearchViewModel.Charts
        theme: content.theme
    }
    Column {
        objectName: "onlineSearchFailed"
        anchors.centerIn: parent
        width: parent.width
        visible: content.search.onlineState === SearchViewModel.Failed
        spacing: content.theme.look.space.medium

        EmptyStateView {
            width: parent.width
            height: 260
            title: "无法搜索在线音乐"
            systemImage: "exclamationmark.triangle"
            description: content.search.onlineErrorText
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: content.theme.look.space.medium

            ThemedButton {
                objectName: "onlineRetryButton"
                text: "重试"
                highlighted: true
                onClicked: content.search.performOnlineSearch()
            }
            ThemedButton {
                objectName: "onlineAPISettingsButton"
                text: "API 服务器设置"
                onClicked: apiSheet.show("../online/APISettingsView.qml", 0.9)
            }
        }
    }
    SettingsSheet {
        id: apiSheet
        objectName: "onlineAPISheet"
        theme: content.theme
    }
    EmptyStateView {
        objectName: "onlineNoResults"
        anchors.fill: parent
        visible: content.search.onlineState === SearchViewModel.NoOnlineResults
        title: "没有结果"
        systemImage: "magnifyingglass"
        description: content.search.noResultsText + "\n按回车键搜索"
    }
    BoundListView {
        id: list
        objectName: "onlineResults"
        anchors.fill: parent
        visible: content.search.onlineState === SearchViewModel.OnlineResults
        model: content.search.onlineResults
        spacing: content.theme.look.space.tight
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}
        headerContent: BoundLoader {
            followsItemHeight: true
            width: list.width
            sourceComponent: content.search.isMultiSelectMode ? selectionHeader : countHeader
        }
        footerContent: Item {
            width: list.width
            height: 100
        }
        delegate: SelectableRow {
            id: result
            required property int index
            required property string name
            required property string artist
            required property string platformName
            required property url coverSource
            required property bool selected
            objectName: "onlineResult" + index
            width: list.width
            height: row.implicitHeight
            leadingInset: 16
            trailingInset: 8
            markLead: 4
            markSize: 24
            selecting: content.search.isMultiSelectMode
            checked: result.selected
            onToggled: content.search.toggleOnlineRow(result.index)

            ThemedOnlineSongRow {
                id: row
                width: parent.width
                name: result.name
                artist: result.artist
                platformName: result.platformName
                coverUrl: result.coverSource

                MouseArea {
                    anchors.fill: parent
                    onClicked: content.search.activateOnlineRow(result.index)
                }
            }
        }
    }
    Component {
        id: countHeader

        Item {
            height: 4 + 24

            ThemedText {
                x: 16
                y: 4
                tone: ThemedText.Tone.Secondary
                text: content.search.onlineCountText
                font.pixelSize: content.theme.look.text.caption
            }
            Row {
                objectName: "onlineMultiSelectButton"
                anchors.right: parent.right
                anchors.rightMargin: content.theme.look.space.large
                y: 4
                spacing: content.theme.look.space.tight

                SymbolIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    symbol: "checkmark.circle"
                    color: content.theme.look.accentSymbolColor
                    size: 12
                }
                ThemedText {
                    tone: ThemedText.Tone.Accent
                    text: "多选"
                    font.pixelSize: content.theme.look.text.caption
                }
                TapHandler {
                    onTapped: content.search.enterMultiSelectMode()
                }
            }
        }
    }
    Component {
        id: selectionHeader

        SelectionBar {
            allSelected: content.search.isAllOnlineSelected
            hasSelection: content.search.hasOnlineSelection
            countText: content.search.onlineSelectionCountText
            onSelectAllToggled: content.search.toggleSelectAllOnline()
            onAddRequested: playlistSheet.open()
        }
    }
    PlaylistPickerSheet {
        id: playlistSheet
        theme: content.theme
        online: true
        onPlaylistSelected: playlistId => content.search.addOnlineSelectionToPlaylist(playlistId)
    }
}
