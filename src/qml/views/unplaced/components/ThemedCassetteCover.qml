pragma ComponentBehavior: Bound
import QtQuick
import Qt5Compat.GraphicalEffects
import Lyrabox

// The theme-styled player's cover for a size S: in the neumorphic look a plain S × S picture with
// 16-point corners (or a surface square with a note); otherwise the cassette picture, 1.2 × S
// wide, with a 0.38 × S picture (4-point corners) raised by 0.096 × S over its middle, or a small
// white square with a pink note. Static: no shadow, no turn, no animation.
Item {
    id: cover

    property appTheme theme: ThemeScope.theme
    // A picture the image policy allows; empty for the placeholder.
    property url source
    required property real size

    readonly property bool plain: theme.useNeumorphism
    readonly property real innerSize: size * 0.38
    readonly property real pictureSize: plain ? size : innerSize
    readonly property real pictureRadius: plain ? 16 : 4

    implicitWidth: plain ? size : size * 1.2
    implicitHeight: plain ? size : cassette.height

    Image {
        id: cassette

        objectName: "cassettePicture"
        visible: !cover.plain
        anchors.centerIn: parent
        width: cover.size * 1.2
        height: implicitHeight > 0 ? width * implicitHeight / implicitWidth : width * 0.64
        source: "qrc:/Lyrabox/resources/cassette/Cassette.svg"
        sourceSize.width: Math.ceil(width * 2)
        fillMode: Image.PreserveAspectFit
    }

    Item {
        id: face

        anchors.centerIn: parent
        anchors.verticalCenterOffset: cover.plain ? 0 : -cover.size * 1.2 * 0.08
        width: cover.pictureSize
        height: cover.pictureSize
        layer.enabled: true
        layer.effect: OpacityMask {
            maskSource: Rectangle {
                width: face.width
                height: face.height
                radius: cover.pictureRadius
            }
        }

        Rectangle {
            objectName: "coverPlaceholder"
            anchors.fill: parent
            visible: !(picture.status === Image.Ready && picture.implicitWidth > 0)
            color: cover.plain ? cover.theme.surfaceColor : ColorOpacity.scaled(cover.theme.look.onAccentColor, 0.8)

            SymbolIcon {
                anchors.centerIn: parent
                symbol: "music.note"
                color: cover.plain ? cover.theme.secondaryTextColor : ColorOpacity.scaled(cover.theme.look.heartColor, 0.5)
                size: cover.plain ? cover.size * 0.25 : cover.innerSize * 0.3
            }
        }
        Image {
            id: picture

            anchors.fill: parent
            source: ImageSourcePolicy.allowed(cover.source)
            sourceSize.width: Math.ceil(cover.pictureSize * 2)
            sourceSize.height: Math.ceil(cover.pictureSize * 2)
            fillMode: Image.PreserveAspectCrop
            asynchronous: true
            visible: status === Image.Ready && implicitWidth > 0
        }
    }
}
