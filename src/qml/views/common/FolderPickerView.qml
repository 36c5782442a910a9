pragma ComponentBehavior: Bound
import QtQuick
import Lyrabox

// The desktop's folder picker: one folder, opened where it lies (no copy). open() shows a new
// picker each time; it reports once, with the folder's address when the user picked one and an
// empty address when the user cancelled, and then it is gone. It takes no access of its own to
// what was picked.
Item {
    id: picker

    signal folderSelected(url folder)

    function open(): void {
        (dialogComponent.createObject(picker) as ThemedFileDialog).open();
    }

    Component {
        id: dialogComponent

        ThemedFileDialog {
            id: dialog
            objectName: "folderPickerDialog"
            // The window the picker sits in, also when the screen was placed into it after creation.
            parentWindow: picker.Window.window
            title: "选择文件夹"
            fileMode: DesktopFileDialog.OpenFolder
            currentFolder: PickerFolders.startFolder
            onAccepted: {
                PickerFolders.rememberFolder(dialog.selectedFolder);
                picker.folderSelected(dialog.selectedFolder);
                dialog.destroy();
            }
            onRejected: {
                picker.folderSelected("");
                dialog.destroy();
            }
        }
    }
}
