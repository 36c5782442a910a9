import QtQuick
import Qt5Compat.GraphicalEffects
import Lyrabox

// A square picture cut to rounded corners, filling its frame (the overflow cropped), over a
// placeholder drawn by the owner (the children) that shows until the picture has loaded and
// whenever there is none.
Item {
    id: frame

    property url source
    property real radius: 8
    default property alias placeholder: fallback.data
    readonly property bool showsPicture: (picture.status === Image.Ready && picture.implicitWidth > 0)

    layer.enabled: true
    layer.effect: OpacityMask {
        maskSource: Rectangle {
            width: frame.width
            height: frame.height
            radius: frame.radius
        }
    }

    Item {
        id: fallback
        anchors.fill: parent
        visible: !frame.showsPicture
    }
    Image {
        id: picture
        anchors.fill: parent
        visible: frame.showsPicture
        source: frame.source
        sourceSize: Qt.size(frame.width * 3, frame.height * 3)
        fillMode: Image.PreserveAspectCrop
        asynchronous: true
    }
}
