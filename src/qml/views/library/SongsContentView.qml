pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Lyrabox

// The songs category of the library tab: a header counting the songs (the selection bar while
// selecting), one song row per song, built only as it scrolls into view, and 100 points of space
// after the last. A tap plays the song with the whole list as queue, or toggles it while
// selecting; the selection is added to a local playlist through the picker sheet.
Item {
    id: content

    property appTheme theme: ThemeScope.theme
    required property LibraryViewModel library
    required property SongRowActions actions
    readonly property alias listView: list

    // Brings the row to the middle of the list.
    function revealRow(row) {
        list.positionViewAtIndex(row, ListView.Center);
    }

    LoadingStateView {
        objectName: "songsLoadingState"
        anchors.fill: parent
        visible: content.library.songs.count === 0 && content.library.isLoading
        text: content.library.loadingText
    }
    EmptyStateView {
        objectName: "songsEmptyState"
        anchors.fill: parent
        visible: content.library.songs.count === 0 && !content.library.isLoading
        title: content.library.source === LibraryViewModel.Local ? "没有本地歌曲" : "没有网盘歌曲"
        systemImage: content.library.source === LibraryViewModel.Local ? "music.note" : "cloud"
        description: content.library.source === LibraryViewModel.Local ? "从媒体库或导入本地音乐文件"
                                                                         : "在「网盘」页面添加服务器并扫描"
    }
    BoundListView {
        id: list
        objectName: "songList"
        anchors.fill: parent
        visible: content.library.songs.count > 0
        // Rows scrolled past the top stay under the filters above the list.
        clip: true
        model: content.library.songs
        spacing: content.theme.look.space.tight
        reuseItems: true
        cacheBuffer: 400
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        headerContent: BoundLoader {
            followsItemHeight: true
            width: list.width
            sourceComponent: content.library.isMultiSelectMode ? selectionHeader : countHeader
        }
        footerContent: Item {
            width: list.width
            height: 100
        }
        delegate: SelectableRow {
            id: delegateRoot
            required property int index
            required property var song
            required property string songId
            required property string title
            required property string detail
            required property string durationText
            required property url artworkSource
            required property bool selected

            objectName: "songRow" + index
            width: list.width
            height: songRow.implicitHeight
            leadingInset: 16
            trailingInset: 8
            markLead: 4
            markSize: 24
            markObjectName: "songCheck"
            selecting: content.library.isMultiSelectMode
            checked: delegateRoot.selected
            onToggled: content.library.toggleRow(delegateRoot.index)

            SongRow {
                id: songRow
                width: parent.width
                actions: content.actions
                songId: delegateRoot.songId
                title: delegateRoot.title
                subtitle: delegateRoot.detail
                durationText: delegateRoot.durationText
                artworkUrl: delegateRoot.artworkSource
                onTapped: content.library.activateRow(delegateRoot.index)
                onMenuRequested: position => songMenu.openFor(delegateRoot.song, position, content)
            }
        }
    }

    Component {
        id: countHeader

        // The cartoon theme counts the songs beside its sticker above the list instead.
        Item {
            height: content.theme.isKawaiiPink ? 4 : 4 + 20
            ThemedText {
                objectName: "songCountText"
                visible: !content.theme.isKawaiiPink
                x: 16
                y: 4
                tone: ThemedText.Tone.Secondary
                text: content.library.songCountText
                font.pixelSize: content.theme.look.text.caption
            }
        }
    }
    Component {
        id: selectionHeader

        SelectionBar {
            allSelected: content.library.isAllSelected
            hasSelection: content.library.hasSelection
            countText: content.library.selectionCountText
            onSelectAllToggled: content.library.toggleSelectAll()
            onAddRequested: playlistSheet.open()
        }
    }
    SongContextMenu {
        id: songMenu
        actions: content.actions
    }
    PlaylistPickerSheet {
        id: playlistSheet
        theme: content.theme
        online: false
        onPlaylistSelected: playlistId => content.library.addSelectionToPlaylist(playlistId)
    }
}
