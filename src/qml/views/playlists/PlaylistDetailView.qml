pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Lyrabox

// One playlist, named by its id: its songs (library songs of a local playlist, catalogue songs of
// an online one), the multi-select switch and the menu (play all, rename, cover) in the bar, the
// selection header with select-all and the removal of the selection, and a swipe on a row that
// removes that song. A library song's row is the shared song row, whose right click opens the
// shared song menu with 删除 added. The playlist is looked up again at every change of the store.
Item {
    id: page

    property appTheme theme: ThemeScope.theme
    property alias playlistId: viewModel.playlistId

    signal backRequested()

    PlaylistDetailViewModel {
        id: viewModel
    }

    ThemedNavigationBar {
        id: bar
        width: parent.width
        title: viewModel.title
        showsBack: true
        onBackRequested: page.backRequested()
        trailing: [
            BarIconButton {
                objectName: "multiSelectSwitch"
                visible: viewModel.showsSelectSwitch
                symbol: viewModel.isMultiSelectMode ? "checkmark.circle.fill" : "checkmark.circle"
                tint: viewModel.isMultiSelectMode ? page.theme.look.accentSymbolColor : page.theme.primaryTextColor
                toolTip: viewModel.isMultiSelectMode ? "退出多选" : "多选"
                onClicked: viewModel.toggleMultiSelectMode()
            },
            BarIconButton {
                id: menuButton
                objectName: "playlistMenuButton"
                visible: viewModel.exists
                symbol: "ellipsis.circle"
                toolTip: "更多"
                onClicked: playlistMenu.popup(menuButton, 0, menuButton.height)

                ThemedMenu {
                    id: playlistMenu

                    ThemedMenuItem {
                        objectName: "playAllMenuItem"
                        text: "播放全部"
                        symbol: "play"
                        onTriggered: viewModel.playAll()
                    }
                    ThemedMenuItem {
                        objectName: "renameMenuItem"
                        text: "重命名"
                        symbol: "pencil"
                        onTriggered: {
                            nameField.text = viewModel.currentName;
                            renameSheet.open();
                        }
                    }
                    ThemedMenuSeparator {
                        theme: playlistMenu.theme
                    }
                    ThemedMenuItem {
                        objectName: "coverMenuItem"
                        text: viewModel.coverMenuText
                        symbol: "photo"
                        onTriggered: coverPicker.open()
                    }
                    ThemedMenuItem {
                        objectName: "removeCoverMenuItem"
                        visible: viewModel.hasCoverData
                        height: visible ? implicitHeight : 0
                        text: "移除封面"
                        symbol: "trash"
                        onTriggered: viewModel.removeCover()
                    }
                }
            }
        ]
    }

    Item {
        id: body
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom

        EmptyStateView {
            objectName: "playlistNotFound"
            anchors.fill: parent
            visible: viewModel.content === PlaylistDetailViewModel.NotFound
            title: "歌单不存在"
            systemImage: "exclamationmark.triangle"
            description: "该歌单可能已被删除"
        }
        Column {
            objectName: "playlistLoading"
            anchors.centerIn: parent
            visible: viewModel.content === PlaylistDetailViewModel.Loading
            spacing: page.theme.look.space.large

            BusyIndicator {
                anchors.horizontalCenter: parent.horizontalCenter
                running: parent.visible
            }
            ThemedText {
                tone: ThemedText.Tone.Secondary
                text: "加载中..."
            }
        }
        EmptyStateView {
            objectName: "playlistEmpty"
            anchors.fill: parent
            visible: viewModel.content === PlaylistDetailViewModel.Empty
            title: "歌单是空的"
            systemImage: "music.note"
            description: viewModel.emptyDescription
        }
        Item {
            id: selectionBar
            width: parent.width
            visible: viewModel.isMultiSelectMode && viewModel.content === PlaylistDetailViewModel.List
            height: visible ? 44 : 0

            ScaleButton {
                objectName: "selectAllButton"
                x: 16
                anchors.verticalCenter: parent.verticalCenter
                contentItem: Row {
                    spacing: page.theme.look.space.tight

                    SelectionMark {
                        anchors.verticalCenter: parent.verticalCenter
                        selected: viewModel.isAllSelected
                        size: 18
                    }
                    ThemedText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: viewModel.isAllSelected ? "取消全选" : "全选"
                        font.pixelSize: page.theme.look.text.subheadline
                    }
                }
                onClicked: viewModel.toggleSelectAll()
            }
            Row {
                anchors.right: parent.right
                anchors.rightMargin: page.theme.look.space.large
                anchors.verticalCenter: parent.verticalCenter
                spacing: page.theme.look.space.small

                ThemedText {
                    objectName: "selectedCountText"
                    anchors.verticalCenter: parent.verticalCenter
                    tone: ThemedText.Tone.Secondary
                    text: "已选 " + viewModel.selectedCount + " 首"
                    font.pixelSize: page.theme.look.text.caption
                }
                BarIconButton {
                    objectName: "deleteSelectedButton"
                    symbol: "trash"
                    toolTip: "从歌单移除选中的歌曲"
                    enabled: viewModel.selectedCount > 0
                    tint: viewModel.selectedCount > 0 ? page.theme.look.destructiveColor
                                                   : ColorOpacity.scaled(page.theme.secondaryTextColor, 0.5)
                    onClicked: deleteAlert.open()
                }
            }
        }
        ListView {
            id: list
            objectName: "playlistSongList"
            anchors.top: selectionBar.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            visible: viewModel.content === PlaylistDetailViewModel.List
            clip: true
            spacing: page.theme.look.space.tight
            topMargin: page.theme.look.space.small
            bottomMargin: 100
            model: viewModel.isLocal ? viewModel.songs : viewModel.onlineSongs
            ScrollBar.vertical: ScrollBar {}
            delegate: viewModel.isLocal ? localRow : onlineRow
        }
    }

    SongRowActions {
        id: rowActions
    }
    SongContextMenu {
        id: songMenu
        actions: rowActions

        property int row: -1

        ThemedMenuSeparator {
            theme: songMenu.theme
        }
        ThemedMenuItem {
            objectName: "removeFromPlaylistMenuItem"
            text: "删除"
            symbol: "trash"
            onTriggered: viewModel.removeRow(songMenu.row)
        }
    }

    Component {
        id: localRow

        SwipeActionRow {
            id: songEntry

            required property int index
            required property var song
            required property string songId
            required property string title
            required property string detail
            required property string durationText
            required property bool missing
            required property bool selected
            required property url artworkSource

            objectName: "playlistSongRow_" + title
            x: 8
            width: list.width - 16
            height: songRow.implicitHeight
            onTapped: viewModel.activate(songEntry.index)
            onActionTriggered: viewModel.removeRow(songEntry.index)

            SelectableRow {
                anchors.fill: parent
                selecting: viewModel.isMultiSelectMode
                checked: songEntry.selected
                onToggled: viewModel.toggleSelection(songEntry.index)

                SongRow {
                    id: songRow
                    width: parent.width
                    actions: rowActions
                    songId: songEntry.songId
                    title: songEntry.title
                    subtitle: songEntry.detail
                    durationText: songEntry.durationText
                    missing: songEntry.missing
                    artworkUrl: songEntry.artworkSource
                    onTapped: viewModel.activate(songEntry.index)
                    onMenuRequested: position => {
                        songMenu.row = songEntry.index;
                        songMenu.openFor(songEntry.song, position, page);
                    }
                }
            }
        }
    }

    Component {
        id: onlineRow

        SwipeActionRow {
            id: onlineEntry

            required property int index
            required property string name
            required property string artist
            required property string platformName
            required property url coverSource
            required property bool selected

            objectName: "playlistOnlineRow_" + name
            x: 8
            width: list.width - 16
            height: onlineSong.implicitHeight
            onTapped: viewModel.activate(onlineEntry.index)
            onActionTriggered: viewModel.removeRow(onlineEntry.index)

            SelectableRow {
                anchors.fill: parent
                selecting: viewModel.isMultiSelectMode
                checked: onlineEntry.selected
                onToggled: viewModel.toggleSelection(onlineEntry.index)

                ThemedOnlineSongRow {
                    id: onlineSong
                    width: parent.width
                    name: onlineEntry.name
                    artist: onlineEntry.artist
                    platformName: onlineEntry.platformName
                    coverUrl: onlineEntry.coverSource
                }
            }
        }
    }

    ThemedSheet {
        id: renameSheet
        objectName: "renameDetailSheet"
        theme: page.theme
        title: "重命名"
        leadingText: "取消"
        trailingText: "保存"
        trailingEnabled: viewModel.canSaveName(nameField.text)
        heightShare: 0
        height: 200
        onOpened: nameField.focusField()
        onLeadingClicked: renameSheet.close()
        onTrailingClicked: {
            viewModel.rename(nameField.text);
            renameSheet.close();
        }

        ThemedTextField {
            id: nameField
            objectName: "detailRenameName"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: page.theme.look.space.large
            theme: page.theme
            placeholder: "歌单名称"
            onAccepted: renameSheet.confirm()
        }
    }

    PlaylistCoverPicker {
        id: coverPicker
        onImagePicked: file => viewModel.setCoverFromFile(file)
    }

    ThemedAlert {
        id: deleteAlert
        objectName: "deleteSelectedAlert"
        theme: page.theme
        title: "删除选中歌曲"
        message: viewModel.deleteMessage
        confirmText: "删除"
        onConfirmed: viewModel.deleteSelectedSongs()
    }

    CoverErrorAlert {
        theme: page.theme
        error: viewModel.coverError
        onDismissed: viewModel.coverError = ""
    }
}
