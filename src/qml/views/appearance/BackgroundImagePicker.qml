pragma ComponentBehavior: Bound
import QtQuick
import QtCore
import Lyrabox

// "相册": the desktop's file picker opened in the user's Pictures folder. A pick reports the file
// (decoding is the cropper's); a cancel reports nothing. A new picker each time.
Item {
    id: picker

    property string dialogName: "photoPickerDialog"
    property url folder: StandardPaths.writableLocation(StandardPaths.PicturesLocation)
    property string title: "选择照片"

    signal imageSelected(url file)

    function open(): void {
        (dialogComponent.createObject(picker) as ThemedFileDialog).open();
    }

    Component {
        id: dialogComponent

        ThemedFileDialog {
            id: dialog
            objectName: picker.dialogName
            parentWindow: picker.Window.window
            title: picker.title
            currentFolder: picker.folder
            fileMode: DesktopFileDialog.OpenFile
            nameFilters: ["图片 (*.jpg *.jpeg *.png *.heic *.heif *.gif *.bmp *.tif *.tiff *.webp *.JPG *.JPEG *.PNG)", "所有文件 (*)"]
            onAccepted: {
                picker.imageSelected(dialog.selectedFile);
                // Closed explicitly: a dialog told of a choice by its desktop stays open otherwise.
                dialog.close();
                dialog.destroy();
            }
            onRejected: dialog.destroy()
        }
    }
}
