pragma ComponentBehavior: Bound
import QtQuick
import Lyrabox

// The desktop's file picker for audio files: several at once, of the extensions the import store
// accepts. open() shows a new picker each time; a pick reports the whole list, in the picker's
// order, after the line "🎵 DocumentPicker 选择了 <n> 个文件"; a cancel reports nothing.
Item {
    id: picker

    signal filesSelected(var files)

    function open(): void {
        (dialogComponent.createObject(picker) as ThemedFileDialog).open();
    }

    Component {
        id: dialogComponent

        ThemedFileDialog {
            id: dialog
            objectName: "audioFilePickerDialog"
            // The window the picker sits in, also when the screen was placed into it after creation.
            parentWindow: picker.Window.window
            title: "选择音频文件"
            fileMode: DesktopFileDialog.OpenFiles
            currentFolder: PickerFolders.startFolder
            nameFilters: [ImportPickerFilters.audioNameFilter, "所有文件 (*)"]
            onAccepted: {
                if (dialog.selectedFiles.length > 0)
                    PickerFolders.rememberFile(dialog.selectedFiles[0]);
                ImportPickerFilters.announcePickedFiles(dialog.selectedFiles.length);
                picker.filesSelected(dialog.selectedFiles);
                dialog.destroy();
            }
            onRejected: dialog.destroy()
        }
    }
}
