pragma ComponentBehavior: Bound
import QtQuick
import Qt5Compat.GraphicalEffects
import Lyrabox

// The tile of an online chart: a rounded square filled with a gradient of its platform's colour
// (80 % opacity at the top-leading corner to full at the bottom-trailing one) and the white chart
// symbol on it. The same in every theme.
Item {
    id: tile

    required property color platformColor
    property real cornerRadius: 10
    property real symbolSize: 22

    implicitWidth: 50
    implicitHeight: 50

    LinearGradient {
        anchors.fill: parent
        start: Qt.point(0, 0)
        end: Qt.point(width, height)
        source: Rectangle {
            width: tile.width
            height: tile.height
            radius: tile.cornerRadius
        }
        gradient: Gradient {
            GradientStop { position: 0.0; color: ColorOpacity.scaled(tile.platformColor, 0.8) }
            GradientStop { position: 1.0; color: tile.platformColor }
        }
    }
    SymbolIcon {
        anchors.centerIn: parent
        symbol: "chart.line.uptrend.xyaxis"
        color: "white"
        size: tile.symbolSize
    }
}
