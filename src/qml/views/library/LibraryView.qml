pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Lyrabox

// The library tab: the source (本地, 网盘) and category (歌曲, 专辑, 艺术家) pickers over the songs,
// the album grid or the artist list of that source; album and artist pages are pushed over it.
// The toolbar opens the import screen, switches song selection (songs only) and refreshes every
// source. The mini player's locate notice shows the song's source and scrolls its row to the middle.
Item {
    id: page

    property appTheme theme: ThemeManager.currentTheme

    ThemeScope.theme: theme

    LibraryViewModel {
        id: libraryModel
    }
    SongRowActions {
        id: rowActions
    }

    // A tap on the shown tab's button comes back to the first page.
    function popToRoot(): void {
        stack.pop(null);
    }

    StackView {
        id: stack
        objectName: "libraryStack"
        anchors.fill: parent
        initialItem: libraryRoot

        // Esc or the back button goes back from a pushed page.
        Keys.onEscapePressed: event => {
            if (stack.depth > 1) {
                stack.pop();
                event.accepted = true;
            }
        }
    }

    Component {
        id: libraryRoot

        Item {
            id: root

            KawaiiFloatingDecorations {
                anchors.fill: parent
                count: 6
            }
            Item {
                id: toolbar
                width: parent.width
                height: 52

                BarIconButton {
                    id: importButton
                    objectName: "importButton"
                    x: 12
                    anchors.verticalCenter: parent.verticalCenter
                    symbol: "square.and.arrow.down"
                    toolTip: "导入音乐"
                    onClicked: stack.push(importPage)
                }
                ThemedText {
                    anchors.left: importButton.right
                    anchors.leftMargin: page.theme.look.space.small
                    anchors.verticalCenter: parent.verticalCenter
                    text: "资料库"
                    font.pixelSize: page.theme.look.text.pageTitle
                    font.bold: true
                }
                Row {
                    anchors.right: parent.right
                    anchors.rightMargin: page.theme.look.space.large
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: page.theme.look.space.large

                    BarIconButton {
                        objectName: "multiSelectButton"
                        visible: libraryModel.category === LibraryViewModel.Songs
                        symbol: libraryModel.isMultiSelectMode ? "checkmark.circle.fill" : "checkmark.circle"
                        tint: libraryModel.isMultiSelectMode ? page.theme.look.accentSymbolColor : page.theme.primaryTextColor
                        toolTip: "多选"
                        onClicked: libraryModel.toggleMultiSelectMode()
                    }
                    Item {
                        objectName: "refreshButton"
                        width: 28
                        height: 28

                        BusyIndicator {
                            anchors.fill: parent
                            visible: libraryModel.isRefreshing
                            running: visible
                        }
                        SymbolIcon {
                            anchors.centerIn: parent
                            visible: !libraryModel.isRefreshing
                            symbol: "arrow.clockwise"
                            color: page.theme.primaryTextColor
                            size: 20
                        }
                        MouseArea {
                            id: refreshArea
                            anchors.fill: parent
                            hoverEnabled: true
                            enabled: !libraryModel.isRefreshing
                            onClicked: libraryModel.refresh()
                        }
                        ThemedToolTip {
                            visible: refreshArea.containsMouse
                            text: "刷新"
                        }
                    }
                }
            }
            Column {
                id: pickers
                anchors.top: toolbar.bottom
                width: parent.width
                topPadding: page.theme.look.space.small
                spacing: page.theme.look.space.small

                ThemedSegmentedPicker {
                    objectName: "sourcePicker"
                    x: 16
                    width: parent.width - 32
                    options: libraryModel.sourceTitles
                    selection: libraryModel.sourceTitle
                    onSelectionRequested: option => libraryModel.selectSourceTitle(option)
                }
                ThemedSegmentedPicker {
                    objectName: "categoryPicker"
                    x: 16
                    width: parent.width - 32
                    options: libraryModel.categoryTitles
                    selection: libraryModel.categoryTitle
                    onSelectionRequested: option => libraryModel.selectCategoryTitle(option)
                }
                Row {
                    x: 16
                    visible: libraryModel.musicFolderNotice.length > 0
                    spacing: page.theme.look.space.compact

                    SymbolIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        symbol: "exclamationmark.triangle"
                        color: page.theme.secondaryTextColor
                        size: 14
                    }
                    ThemedText {
                        objectName: "musicFolderNotice"
                        anchors.verticalCenter: parent.verticalCenter
                        tone: ThemedText.Tone.Secondary
                        text: libraryModel.musicFolderNotice
                        font.pixelSize: page.theme.look.text.footnote
                    }
                }
                Row {
                    x: 16
                    visible: page.theme.isKawaiiPink
                    spacing: page.theme.look.space.small
                    bottomPadding: page.theme.look.space.small

                    KawaiiSticker {
                        anchors.verticalCenter: parent.verticalCenter
                        imageName: KawaiiCartoon.at(libraryModel.stickerIndex)
                        size: 28
                        turn: -5
                    }
                    ThemedText {
                        objectName: "stickerSongCountText"
                        anchors.verticalCenter: parent.verticalCenter
                        tone: ThemedText.Tone.Secondary
                        text: libraryModel.songCountText
                        font.pixelSize: page.theme.look.text.caption
                    }
                }
            }
            BoundLoader {
                id: categoryContent
                anchors.top: pickers.bottom
                anchors.topMargin: page.theme.look.space.small
                anchors.bottom: parent.bottom
                width: parent.width
                sourceComponent: libraryModel.category === LibraryViewModel.Albums ? albumsContent
                               : libraryModel.category === LibraryViewModel.Artists ? artistsContent : songsContent
            }
            Connections {
                target: libraryModel

                function onScrollToRowRequested(row) {
                    const songs = categoryContent.item as SongsContentView;
                    if (songs)
                        songs.revealRow(row);
                }
            }
        }
    }

    Component {
        id: songsContent
        SongsContentView {
            objectName: "songsContent"
            library: libraryModel
            actions: rowActions
        }
    }
    Component {
        id: albumsContent
        AlbumsContentView {
            objectName: "albumsContent"
            albums: libraryModel.albums
            isLoading: libraryModel.isLoading
            loadingText: libraryModel.loadingText
            onAlbumOpened: album => stack.push(albumPage, { "album": album })
        }
    }
    Component {
        id: artistsContent
        ArtistsContentView {
            objectName: "artistsContent"
            artists: libraryModel.artists
            isLoading: libraryModel.isLoading
            loadingText: libraryModel.loadingText
            onArtistOpened: artist => stack.push(artistPage, { "artist": artist })
        }
    }
    Component {
        id: importPage
        ImportMusicView {
            objectName: "importPage"
            onBackRequested: stack.pop()
        }
    }
    Component {
        id: albumPage
        AlbumDetailView {
            objectName: "albumPage"
            actions: rowActions
            onBackRequested: stack.pop()
        }
    }
    Component {
        id: artistPage
        ArtistDetailView {
            objectName: "artistPage"
            actions: rowActions
            onBackRequested: stack.pop()
            onAlbumOpened: album => stack.push(albumPage, { "album": album })
        }
    }
}
