pragma ComponentBehavior: Bound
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
    sourceSize.width: size * 2
    sourceSize.height: size * 2
    fillMode: Image.PreserveAspectFit
}
