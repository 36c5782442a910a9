pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Lyrabox

// The songs imported into the application's own storage: the list (tap plays with the whole list
// as the queue, swipe or right click deletes after a confirmation), imports of picked files or a
// picked folder, the rescan, batch deletion in selection mode, the how-to sheet, and a busy card
// with the import's progress while an import or scan runs (the list and the bar stay usable).
// The library tab pushes it; its bar's back button asks to leave.
Item {
    id: page

    property appTheme theme: ThemeScope.theme

    signal backRequested()

    ImportMusicViewModel {
        id: importer
    }

    ThemedBackground {
        anchors.fill: parent
    }

    ThemedNavigationBar {
        id: bar
        width: parent.width
        title: "导入音乐"
        showsBack: !importer.isEditMode
        onBackRequested: page.backRequested()
        leading: [
            TextBarButton {
                objectName: "cancelEditButton"
                visible: importer.isEditMode
                text: "取消"
                onClicked: importer.cancelEditMode()
            },
            Item {
                visible: !importer.isEditMode
                width: 36
                height: 36

                BarIconButton {
                    objectName: "rescanButton"
                    anchors.fill: parent
                    visible: !importer.isScanning
                    symbol: "arrow.clockwise"
                    toolTip: "扫描新文件"
                    onClicked: importer.rescan()
                }
                BusyIndicator {
                    anchors.fill: parent
                    visible: importer.isScanning
                    running: visible
                }
            }
        ]
        trailing: [
            TextBarButton {
                objectName: "batchDeleteButton"
                visible: importer.isEditMode
                text: importer.toolbarDeleteText
                destructive: true
                enabled: importer.selectedCount > 0
                onClicked: batchDeleteAlert.open()
            },
            BarIconButton {
                id: addButton
                objectName: "addMenuButton"
                visible: !importer.isEditMode
                symbol: "plus"
                toolTip: "添加音乐"
                onClicked: addMenu.popup(addButton, addButton.width - addMenu.width, addButton.height)

                ThemedMenu {
                    id: addMenu

                    ThemedMenuItem {
                        objectName: "importFilesMenuItem"
                        text: "选择文件导入"
                        symbol: "doc.badge.plus"
                        onTriggered: filePicker.open()
                    }
                    ThemedMenuItem {
                        objectName: "importFolderMenuItem"
                        text: "选择文件夹导入"
                        symbol: "folder.badge.plus"
                        onTriggered: folderPicker.open()
                    }
                    ThemedMenuItem {
                        objectName: "howToMenuItem"
                        text: "如何添加音乐"
                        symbol: "questionmark.circle"
                        onTriggered: folderInfo.open()
                    }
                    ThemedMenuItem {
                        objectName: "rescanMenuItem"
                        text: "扫描新文件"
                        symbol: "arrow.clockwise"
                        onTriggered: importer.rescan()
                    }
                    ThemedMenuSeparator {
                        theme: addMenu.theme
                    }
                    ThemedMenuItem {
                        objectName: "batchDeleteMenuItem"
                        text: "批量删除"
                        symbol: "trash"
                        enabled: importer.hasSongs
                        onTriggered: importer.enterEditMode()
                    }
                }
            }
        ]
    }

    Flickable {
        objectName: "importEmptyState"
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        visible: importer.showsEmptyState
        contentHeight: Math.max(height, emptyColumn.implicitHeight + 80)
        clip: true

        Column {
            id: emptyColumn
            y: 40
            width: parent.width
            spacing: page.theme.look.space.extraWide

            SymbolIcon {
                objectName: "importEmptySymbol"
                anchors.horizontalCenter: parent.horizontalCenter
                symbol: "music.note.house"
                size: 60
                color: page.theme.look.accentSymbolColor
            }
            ThemedText {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "没有导入的音乐"
                font.pixelSize: page.theme.look.text.title2
                font.weight: Font.DemiBold
            }
            Column {
                x: 40
                width: parent.width - 80
                spacing: page.theme.look.space.medium

                ImportWayButton {
                    objectName: "emptyImportFilesButton"
                    width: parent.width
                    symbol: "doc.badge.plus"
                    text: "选择文件导入"
                    prominent: true
                    onClicked: filePicker.open()
                }
                ImportWayButton {
                    objectName: "emptyImportFolderButton"
                    width: parent.width
                    symbol: "folder.badge.plus"
                    text: "选择文件夹导入"
                    onClicked: folderPicker.open()
                }
            }
            Row {
                x: 40
                width: parent.width - 80
                spacing: page.theme.look.space.small

                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: (parent.width - orText.width - 16) / 2
                    height: 1
                    color: ColorOpacity.scaled(page.theme.secondaryTextColor, 0.3)
                }
                ThemedText {
                    id: orText
                    tone: ThemedText.Tone.Secondary
                    text: "或"
                    font.pixelSize: page.theme.look.text.caption
                }
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: (parent.width - orText.width - 16) / 2
                    height: 1
                    color: ColorOpacity.scaled(page.theme.secondaryTextColor, 0.3)
                }
            }
            Column {
                x: 40
                width: parent.width - 80
                spacing: page.theme.look.space.medium

                ThemedText {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "放进导入文件夹"
                    font.pixelSize: page.theme.look.text.subheadline
                    font.weight: Font.Medium
                }
                ThemedText {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    tone: ThemedText.Tone.Secondary
                    text: "把音频文件复制到这个文件夹，再点「扫描新文件」导入："
                    font.pixelSize: page.theme.look.text.caption
                }
                ThemedText {
                    objectName: "dropFolderPathText"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WrapAnywhere
                    text: importer.dropFolderPath
                    textFormat: Text.PlainText
                    font.pixelSize: page.theme.look.text.caption
                }
                ImportWayButton {
                    objectName: "openDropFolderButton"
                    anchors.horizontalCenter: parent.horizontalCenter
                    symbol: "folder"
                    text: "在文件管理器中打开"
                    compact: true
                    onClicked: importer.openDropFolder()
                }
                ImportWayButton {
                    objectName: "emptyHowToButton"
                    anchors.horizontalCenter: parent.horizontalCenter
                    symbol: "questionmark.circle"
                    text: "如何添加音乐"
                    compact: true
                    onClicked: folderInfo.open()
                }
            }
            ThemedText {
                anchors.horizontalCenter: parent.horizontalCenter
                tone: ThemedText.Tone.Secondary
                objectName: "importFormatsText"
                width: parent.width - 80
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: importer.formatsText
                font.pixelSize: page.theme.look.text.caption
            }
        }
    }

    Column {
        id: listHeader
        anchors.top: bar.bottom
        width: parent.width
        topPadding: page.theme.look.space.small
        visible: !importer.showsEmptyState

        ScaleButton {
            objectName: "importSelectAllButton"
            visible: importer.isEditMode
            x: 16
            width: parent.width - 32
            height: visible ? 44 : 0
            contentItem: Item {
                Row {
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: page.theme.look.space.small

                    SelectionMark {
                        anchors.verticalCenter: parent.verticalCenter
                        selected: importer.isAllSelected
                        selectedColor: page.theme.look.informationColor
                    }
                    ThemedText {
                        anchors.verticalCenter: parent.verticalCenter
                        tone: ThemedText.Tone.Accent
                        text: importer.isAllSelected ? "取消全选" : "全选"
                    }
                }
                ThemedText {
                    objectName: "importSelectedCount"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    tone: ThemedText.Tone.Secondary
                    text: "已选 " + importer.selectedCount + " 首"
                }
            }
            onClicked: importer.toggleSelectAll()
        }
        Item {
            x: 16
            width: parent.width - 32
            height: 32

            ThemedText {
                objectName: "importedSongCount"
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                tone: ThemedText.Tone.Secondary
                text: importer.songCountText
                font.pixelSize: page.theme.look.text.footnote
            }
            ThemedText {
                objectName: "importedSizeText"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                tone: ThemedText.Tone.Secondary
                text: importer.sizeText
                font.pixelSize: page.theme.look.text.footnote
            }
        }
    }

    ListView {
        id: list
        objectName: "importedSongList"
        anchors.top: listHeader.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        visible: !importer.showsEmptyState
        clip: true
        model: importer.songs
        bottomMargin: page.theme.look.space.extraWide
        ScrollBar.vertical: ScrollBar {}

        delegate: SwipeActionRow {
            id: entry

            required property int index
            required property string title
            required property string detail
            required property string durationText
            required property bool selected
            required property url artworkSource

            objectName: "importedSongRow_" + title
            x: 16
            width: list.width - 32
            height: song.implicitHeight + 8
            actionEnabled: !importer.isEditMode
            onTapped: importer.activate(entry.index)
            onActionTriggered: {
                importer.requestDelete(entry.index);
                deleteAlert.open();
            }

            SelectableRow {
                anchors.fill: parent
                markLead: 0
                markGap: 12
                selectedColor: page.theme.look.informationColor
                selecting: importer.isEditMode
                checked: entry.selected
                onToggled: importer.activate(entry.index)

                ImportedSongRow {
                    id: song
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width
                    title: entry.title
                    detail: entry.detail
                    durationText: entry.durationText
                    artworkSource: entry.artworkSource
                }
            }
        }
    }

    ThemedCard {
        objectName: "importBusyCard"
        anchors.centerIn: parent
        visible: importer.isBusy
        cornerRadius: 16
        width: Math.min(page.width - 80, 280)
        height: busyColumn.implicitHeight + 48

        Column {
            id: busyColumn
            anchors.centerIn: parent
            width: parent.width - 48
            spacing: page.theme.look.space.medium

            BusyIndicator {
                anchors.horizontalCenter: parent.horizontalCenter
                running: importer.isBusy
            }
            ThemedText {
                objectName: "importBusyText"
                anchors.horizontalCenter: parent.horizontalCenter
                text: importer.busyText
                font.pixelSize: page.theme.look.text.subheadline
            }
            ThemedProgressBar {
                objectName: "importProgressBar"
                width: parent.width
                visible: importer.isImporting && importer.progress > 0
                progress: importer.progress
            }
            ThemedText {
                objectName: "importProgressText"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                elide: Text.ElideMiddle
                visible: text.length > 0
                tone: ThemedText.Tone.Secondary
                text: importer.progressText
                font.pixelSize: page.theme.look.text.caption
            }
        }
    }

    AudioFilePickerView {
        id: filePicker
        onFilesSelected: files => importer.importFiles(files)
    }
    FolderPickerView {
        id: folderPicker
        onFolderSelected: folder => importer.importFolder(folder)
    }
    ImportFolderInfoSheet {
        id: folderInfo
        theme: page.theme
        importedCountText: importer.importedCountText
        formatsText: importer.formatsText
        hasSongs: importer.hasSongs
    }
    ThemedAlert {
        id: deleteAlert
        objectName: "deleteSongAlert"
        theme: page.theme
        title: "删除歌曲"
        message: importer.deleteMessage
        confirmText: "删除"
        onConfirmed: importer.confirmDelete()
    }
    ThemedAlert {
        id: batchDeleteAlert
        objectName: "batchDeleteAlert"
        theme: page.theme
        title: "批量删除"
        message: importer.batchDeleteMessage
        confirmText: importer.batchDeleteButtonText
        onConfirmed: importer.batchDeleteSelectedSongs()
    }
}
