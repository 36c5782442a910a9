pragma ComponentBehavior: Bound
import QtQuick

// One platform symbol ("play.fill", "heart", …) drawn in one colour; the image comes from the
// symbol provider, rendered at the size shown so it stays sharp.
Image {
    id: icon

    required property string symbol
    property color color: "black"
    // Edge of the square the symbol is fitted into, in points.
    property real size: 24

    width: size
    height: size
    fillMode: Image.PreserveAspectFit
    smooth: true
    source: symbol.length > 0 ? "image://symbol/" + symbol + "?color=" + icon.color.toString().substring(1) : ""
    sourceSize.width: Math.ceil(size * Screen.devicePixelRatio)
    sourceSize.height: Math.ceil(size * Screen.devicePixelRatio)
}
