pragma ComponentBehavior: Bound
import QtQuick
import QtCore

// "文件": the desktop's file picker for one picture, opened in the user's home folder.
BackgroundImagePicker {
    dialogName: "filePickerDialog"
    title: "选择图片文件"
    folder: StandardPaths.writableLocation(StandardPaths.HomeLocation)
}
