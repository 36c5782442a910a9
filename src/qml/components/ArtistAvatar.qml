import QtQuick
import Qt5Compat.GraphicalEffects
import Lyrabox

// A round artist portrait, or an accent gradient circle with a person when there is no picture.
Item {
    id: avatar

    property url source
    required property real size
    property color accentColor: ThemeService.accentColor
    property real topOpacity: 0.8
    property real bottomOpacity: 0.4
    readonly property bool hasPicture: (picture.status === Image.Ready && picture.implicitWidth > 0)

    implicitWidth: size
    implicitHeight: size

    Rectangle {
        anchors.fill: parent
        visible: !avatar.hasPicture
        radius: width / 2
        gradient: Gradient {
            GradientStop { position: 0.0; color: ColorOpacity.scaled(avatar.accentColor, avatar.topOpacity) }
            GradientStop { position: 1.0; color: ColorOpacity.scaled(avatar.accentColor, avatar.bottomOpacity) }
        }

        SymbolIcon {
            anchors.centerIn: parent
            symbol: "person.fill"
            color: "white"
            size: avatar.size * 0.4
        }
    }
    Image {
        id: picture
        anchors.fill: parent
        source: ImageSourcePolicy.allowed(avatar.source)
        sourceSize: Qt.size(avatar.size * 2, avatar.size * 2)
        fillMode: Image.PreserveAspectCrop
        asynchronous: true
        visible: avatar.hasPicture
        layer.enabled: avatar.hasPicture
        layer.effect: OpacityMask {
            maskSource: Rectangle {
                width: picture.width
                height: picture.height
                radius: width / 2
            }
        }
    }
}
