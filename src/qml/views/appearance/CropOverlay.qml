pragma ComponentBehavior: Bound
import QtQuick

import Lyrabox
// The crop window over the picture: everything around it dimmed, a white border, and the lines
// at its thirds. Drawing only.
Item {
    id: overlay

    property real cropWidth
    property real cropHeight
    readonly property real windowLeft: (width - cropWidth) / 2
    readonly property real windowTop: (height - cropHeight) / 2

    // The dim around the window, in four bands.
    Repeater {
        model: [Qt.rect(0, 0, overlay.width, overlay.windowTop),
            Qt.rect(0, overlay.windowTop + overlay.cropHeight, overlay.width, overlay.height - overlay.windowTop - overlay.cropHeight),
            Qt.rect(0, overlay.windowTop, overlay.windowLeft, overlay.cropHeight),
            Qt.rect(overlay.windowLeft + overlay.cropWidth, overlay.windowTop, overlay.width - overlay.windowLeft - overlay.cropWidth, overlay.cropHeight)]
        Rectangle {
            required property rect modelData
            x: modelData.x
            y: modelData.y
            width: Math.max(0, modelData.width)
            height: Math.max(0, modelData.height)
            color: ColorOpacity.scaled(ThemeScope.theme.look.veilColor, 0.6)
        }
    }
    Rectangle {
        objectName: "cropWindow"
        x: overlay.windowLeft
        y: overlay.windowTop
        width: overlay.cropWidth
        height: overlay.cropHeight
        radius: ThemeScope.theme.look.corner.card
        color: "transparent"
        border.width: 2
        border.color: ThemeScope.theme.look.stageTextColor

        Repeater {
            model: 2
            Rectangle {
                required property int index
                x: 2
                y: parent.height * (index + 1) / 3
                width: parent.width - 4
                height: 0.5
                color: ColorOpacity.scaled(ThemeScope.theme.look.stageTextColor, 0.3)
            }
        }
        Repeater {
            model: 2
            Rectangle {
                required property int index
                x: parent.width * (index + 1) / 3
                y: 2
                width: 0.5
                height: parent.height - 4
                color: ColorOpacity.scaled(ThemeScope.theme.look.stageTextColor, 0.3)
            }
        }
    }
}
