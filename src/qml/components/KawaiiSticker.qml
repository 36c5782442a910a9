import QtQuick
import Lyrabox

// One cartoon sticker image, fitted into a square, turned clockwise about its centre.
Image {
    required property string imageName
    property real size: 60
    // Degrees, clockwise.
    property real turn: 0

    width: size
    height: size
    rotation: turn
    opacity: 0.9
    source: KawaiiCartoon.source(imageName)
    sourceSize: Qt.size(size * 2, size * 2)
    fillMode: Image.PreserveAspectFit
}
