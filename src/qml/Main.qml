import QtQuick
import QtQuick.Window

Window {
    id: window
    width: 1100
    height: 720
    minimumWidth: 720
    minimumHeight: 480
    visible: true
    title: "Lyrabox"
}
