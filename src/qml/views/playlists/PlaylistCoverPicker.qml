pragma ComponentBehavior: Bound
import QtQuick
import Lyrabox

// The picker of a playlist cover: the desktop's file picker for one picture. open() shows a new
// picker each time; a pick reports the file (which pictures may then show), a cancel reports
// nothing. It knows nothing of playlists.
Item {
    id: picker

    signal imagePicked(url file)

    function open(): void {
        (dialogComponent.createObject(picker) as ThemedFileDialog).open();
    }

    Component {
        id: dialogComponent

        ThemedFileDialog {
            id: dialog
            objectName: "coverPickerDialog"
            // The window the picker sits in, also when the screen was placed into it after creation.
            parentWindow: picker.Window.window
            title: "选择封面图片"
            fileMode: DesktopFileDialog.OpenFile
            currentFolder: PickerFolders.startFolder
            nameFilters: ["图片 (*.jpg *.jpeg *.png *.webp *.bmp *.gif *.JPG *.JPEG *.PNG)", "所有文件 (*)"]
            onAccepted: {
                PickerFolders.rememberFile(dialog.selectedFile);
                ImageSourcePolicy.allowPickedFile(dialog.selectedFile);
                picker.imagePicked(dialog.selectedFile);
                dialog.destroy();
            }
            onRejected: dialog.destroy()
        }
    }
}
