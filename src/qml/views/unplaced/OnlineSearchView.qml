pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Lyrabox

// The standalone online search, titled "在线音乐": the keyword field (return searches), the
// platform chips, the count or selection bar, and the content: placeholders while searching, the
// error with "重试" and "清空", the prompt, "没有结果" with "换个平台再试一次", or the rows. A row
// plays with every result as the queue (toggles it while selecting); right click offers "播放" and
// the favourite toggle. The results are the online service's, shared with every other search.
Item {
    id: page

    required property appTheme theme

    ThemeScope.theme: page.theme
    OnlineSearchViewModel {
        id: search
    }

    Rectangle {
        anchors.fill: parent
        color: page.theme.backgroundColor
    }

    ThemedNavigationBar {
        id: bar
        width: parent.width
        title: "在线音乐"
        trailing: [
            BarIconButton {
                objectName: "searchMultiSelectSwitch"
                visible: search.results.count > 0
                symbol: search.selection.isMultiSelectMode ? "checkmark.circle.fill" : "checkmark.circle"
                tint: search.selection.isMultiSelectMode ? page.theme.look.accentSymbolColor : page.theme.primaryTextColor
                toolTip: search.selection.isMultiSelectMode ? "退出多选" : "多选"
                onClicked: search.selection.toggleMultiSelectMode()
            }
        ]
    }
    ThemedSearchBar {
        id: searchBar
        objectName: "onlineSearchBar"
        anchors.top: bar.bottom
        x: 16
        width: parent.width - 32
        placeholder: "搜索歌曲、艺术家"
        text: search.searchText
        onQueryEdited: text => search.searchText = text
        onSubmitted: search.submit()
    }
    PlatformChips {
        id: chips
        anchors.top: searchBar.bottom
        width: parent.width
        names: search.platformNames
        selectedIndex: search.selectedPlatformIndex
        onChipClicked: index => search.selectPlatform(index)
    }
    Item {
        id: bars
        anchors.top: chips.bottom
        width: parent.width
        height: search.results.count === 0 ? 0
              : search.selection.isMultiSelectMode ? selectionBar.implicitHeight + 16 : countText.implicitHeight + 8

        OnlineSelectionToolbar {
            id: selectionBar
            y: 8
            width: parent.width
            visible: search.results.count > 0 && search.selection.isMultiSelectMode
            selection: search.selection
            onAddRequested: picker.open()
        }
        ThemedText {
            id: countText
            objectName: "resultCountText"
            x: 16
            y: 4
            visible: search.results.count > 0 && !search.selection.isMultiSelectMode
            tone: ThemedText.Tone.Secondary
            text: search.resultCountText
            font.pixelSize: page.theme.look.text.caption
        }
    }

    Item {
        anchors.top: bars.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom

        Column {
            objectName: "searchLoading"
            x: 16
            y: 12
            width: parent.width - 32
            visible: search.content === OnlineSearchViewModel.Loading
            spacing: page.theme.look.space.medium

            Repeater {
                model: 6

                Rectangle {
                    width: parent.width
                    height: 66
                    radius: page.theme.look.corner.control
                    color: ColorOpacity.scaled(page.theme.surfaceColor, 0.6)
                }
            }
        }
        Column {
            objectName: "searchError"
            anchors.centerIn: parent
            width: parent.width
            visible: search.content === OnlineSearchViewModel.Error
            spacing: page.theme.look.space.medium

            EmptyStateView {
                width: parent.width
                height: 220
                title: "搜索失败"
                systemImage: "exclamationmark.triangle"
                description: search.errorText
            }
            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: page.theme.look.space.small

                ThemedButton {
                    objectName: "searchRetryButton"
                    text: "重试"
                    onClicked: search.retry()
                }
                ThemedButton {
                    objectName: "searchClearButton"
                    text: "清空"
                    onClicked: search.clearError()
                }
            }
        }
        EmptyStateView {
            objectName: "searchPrompt"
            anchors.fill: parent
            visible: search.content === OnlineSearchViewModel.Prompt
            title: "搜索在线音乐"
            systemImage: "magnifyingglass"
            description: "输入关键词搜索歌曲"
        }
        Column {
            objectName: "searchNoResult"
            anchors.centerIn: parent
            width: parent.width
            visible: search.content === OnlineSearchViewModel.NoResult
            spacing: page.theme.look.space.medium

            EmptyStateView {
                width: parent.width
                height: 220
                title: "没有结果"
                systemImage: "magnifyingglass"
                description: "没有找到相关歌曲"
            }
            ThemedButton {
                objectName: "nextPlatformButton"
                anchors.horizontalCenter: parent.horizontalCenter
                text: "换个平台再试一次"
                onClicked: search.tryNextPlatform()
            }
        }
        ListView {
            id: list
            objectName: "searchResultList"
            anchors.fill: parent
            visible: search.content === OnlineSearchViewModel.Results
            clip: true
            model: search.results
            bottomMargin: 100
            ScrollBar.vertical: ScrollBar {}
            delegate: Item {
                id: entry

                required property int index
                required property string name
                required property string artist
                required property string platformName
                required property url coverSource
                required property bool selected

                objectName: "searchResultRow_" + entry.name
                x: 16
                width: list.width - 32
                height: song.implicitHeight

                MouseArea {
                    anchors.fill: parent
                    acceptedButtons: Qt.LeftButton | Qt.RightButton
                    onClicked: mouse => {
                        if (mouse.button === Qt.RightButton) {
                            favouriteItem.text = search.isFavorite(entry.index) ? "取消喜欢" : "喜欢";
                            favouriteItem.symbol = search.isFavorite(entry.index) ? "heart.slash" : "heart";
                            rowMenu.popup();
                        } else {
                            search.activate(entry.index);
                        }
                    }
                }
                SelectableRow {
                    width: parent.width
                    height: song.implicitHeight
                    markObjectName: "searchResultMark_" + entry.name
                    selecting: search.selection.isMultiSelectMode
                    checked: entry.selected
                    onToggled: search.selection.toggle(entry.index)

                    ThemedOnlineSongRow {
                        id: song
                        width: parent.width
                        name: entry.name
                        artist: entry.artist
                        platformName: entry.platformName
                        coverUrl: entry.coverSource

                        Rectangle {
                            anchors.top: parent.top
                            anchors.right: parent.right
                            anchors.margins: page.theme.look.space.compact
                            width: badge.implicitWidth + 16
                            height: badge.implicitHeight + 8
                            radius: height / 2
                            color: ColorOpacity.scaled(page.theme.surfaceColor, 0.8)

                            Text {
                                id: badge
                                anchors.centerIn: parent
                                text: entry.platformName
                                textFormat: Text.PlainText
                                font.pixelSize: page.theme.look.text.caption2
                                color: page.theme.primaryTextColor
                            }
                        }
                    }
                }
                ThemedMenu {
                    id: rowMenu
                    objectName: "searchResultMenu"

                    ThemedMenuItem {
                        objectName: "playMenuItem"
                        text: "播放"
                        symbol: "play"
                        onTriggered: search.play(entry.index)
                    }
                    ThemedMenuItem {
                        id: favouriteItem
                        objectName: "favouriteMenuItem"
                        onTriggered: search.toggleFavorite(entry.index)
                    }
                }
            }
        }
    }

    PlaylistPickerSheet {
        id: picker
        theme: page.theme
        online: true
        onPlaylistSelected: playlistId => search.selection.addSelectionToPlaylist(playlistId)
    }
}
