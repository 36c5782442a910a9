pragma ComponentBehavior: Bound
import QtQuick
import Lyrabox
import QtQuick.Controls
import Qt5Compat.GraphicalEffects

// An announcement's picture at the full width, its aspect kept, corners rounded by 12: a busy
// indicator of the given height while it loads, nothing when it fails or there is none.
Item {
    id: frame

    property url source
    property real loadingHeight: 100

    visible: String(source).length > 0
    // The picture's own aspect at the frame's width.
    readonly property real pictureHeight: picture.implicitWidth > 0
                                          ? width * picture.implicitHeight / picture.implicitWidth : 0

    implicitHeight: picture.status === Image.Ready ? pictureHeight
                    : picture.status === Image.Loading ? loadingHeight : 0

    Image {
        id: picture
        width: frame.width
        height: status === Image.Ready ? frame.pictureHeight : 0
        // Decoded at the width shown (a tall picture at most four widths high); nothing is asked
        // for before the frame has a width, as a zero size would decode to nothing.
        source: frame.width > 0 ? frame.source : ""
        fillMode: Image.PreserveAspectFit
        asynchronous: true
        sourceSize.width: Math.ceil(frame.width * Screen.devicePixelRatio)
        sourceSize.height: Math.ceil(4 * frame.width * Screen.devicePixelRatio)
        layer.enabled: status === Image.Ready
        layer.effect: OpacityMask {
            maskSource: Rectangle {
                width: picture.width
                height: picture.height
                radius: ThemeScope.theme.look.corner.card
            }
        }
    }
    BusyIndicator {
        anchors.centerIn: parent
        running: picture.status === Image.Loading
        visible: running
    }
}
