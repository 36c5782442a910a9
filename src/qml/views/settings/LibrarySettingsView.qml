pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Lyrabox

// "资料库管理": how many songs are imported and the space their files take; imports of picked
// audio files or a picked folder with the import's progress; the rescan; and the clearing of all
// imported music after a confirmation. The import store does the work and keeps it going when the
// screen is left.
Item {
    id: page

    required property appTheme theme

    ThemeScope.theme: page.theme
    LibrarySettingsViewModel {
        id: library
    }

    ThemedBackground {
        anchors.fill: parent
    }
    ThemedNavigationBar {
        id: bar
        width: parent.width
        title: "资料库管理"
        showsBack: true
        onBackRequested: page.StackView.view.pop()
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
            y: 8
            width: parent.width - 32
            spacing: page.theme.look.space.large

            ThemedSettingsSection {
                width: parent.width
                title: "统计"

                Repeater {
                    model: [
                        {name: "本地歌曲", value: library.songCountText, id: "songCountText"},
                        {name: "占用空间", value: library.sizeText, id: "storageSizeText"}
                    ]

                    Item {
                        required property var modelData

                        width: parent.width
                        height: 44

                        ThemedText {
                            x: 14
                            anchors.verticalCenter: parent.verticalCenter
                            text: parent.modelData.name
                            font.pixelSize: page.theme.look.text.body
                        }
                        ThemedText {
                            objectName: parent.modelData.id
                            anchors.right: parent.right
                            anchors.rightMargin: page.theme.look.space.relaxed
                            anchors.verticalCenter: parent.verticalCenter
                            tone: ThemedText.Tone.Secondary
                            text: parent.modelData.value
                            font.pixelSize: page.theme.look.text.body
                        }
                    }
                }
            }

            Column {
                width: parent.width
                spacing: page.theme.look.space.compact

                ThemedSettingsSection {
                    width: parent.width
                    title: "导入音乐"

                    LibraryActionRow {
                        objectName: "importFilesRow"
                        symbol: "doc.badge.plus"
                        symbolColor: NamedColors.green
                        title: "选择音频文件"
                        enabled: !library.isImporting
                        onClicked: filePicker.open()
                    }
                    LibraryActionRow {
                        objectName: "importFolderRow"
                        symbol: "folder.badge.plus"
                        symbolColor: NamedColors.blue
                        title: "选择文件夹"
                        busy: library.isImporting
                        enabled: !library.isImporting
                        onClicked: folderPicker.open()
                    }
                    Column {
                        objectName: "importProgressRow"
                        visible: library.isImporting
                        x: 14
                        width: parent.width - 28
                        topPadding: page.theme.look.space.tight
                        bottomPadding: page.theme.look.space.medium
                        spacing: page.theme.look.space.small

                        ThemedProgressBar {
                            objectName: "libraryImportProgress"
                            width: parent.width
                            progress: library.progress
                        }
                        ThemedText {
                            objectName: "libraryImportProgressText"
                            width: parent.width
                            elide: Text.ElideMiddle
                            tone: ThemedText.Tone.Secondary
                            text: library.progressText
                            font.pixelSize: page.theme.look.text.caption
                        }
                    }
                }
                ThemedText {
                    x: 4
                    width: parent.width - 8
                    tone: ThemedText.Tone.Secondary
                    wrapMode: Text.Wrap
                    text: "选择音频文件或文件夹，文件将被复制到 Lyrabox 的音乐存储中。"
                    font.pixelSize: page.theme.look.text.caption
                }
            }

            ThemedSettingsSection {
                width: parent.width
                title: "管理"

                LibraryActionRow {
                    objectName: "rescanRow"
                    symbol: "arrow.clockwise"
                    symbolColor: NamedColors.orange
                    title: "刷新资料库"
                    chevron: false
                    busy: library.isScanning
                    enabled: library.canRescan
                    onClicked: library.rescan()
                }
                LibraryActionRow {
                    objectName: "clearAllMusicRow"
                    symbol: "trash"
                    title: "清空所有音乐"
                    chevron: false
                    destructive: true
                    enabled: library.hasSongs
                    onClicked: clearAlert.open()
                }
            }
        }
    }

    AudioFilePickerView {
        id: filePicker
        onFilesSelected: files => library.importFiles(files)
    }
    FolderPickerView {
        id: folderPicker
        onFolderSelected: folder => library.importFolder(folder)
    }
    ThemedAlert {
        id: clearAlert
        objectName: "clearAllMusicAlert"
        theme: page.theme
        title: "清空所有音乐"
        message: "这将删除 App 内所有导入的音乐文件，此操作不可撤销。"
        confirmText: "清空"
        onConfirmed: library.clearAllImportedMusic()
    }
}
