pragma ComponentBehavior: Bound
import QtQuick
import Qt5Compat.GraphicalEffects
import Lyrabox

// A square album cover: the picture cropped to the square (or a music-note placeholder when there
// is none or it fails), with rounded corners and the theme's finish. Pictures load only from the
// addresses the image policy allows.
Item {
    id: cover

    property appTheme theme: ThemeScope.theme
    property url source
    required property real size
    property real cornerRadius: 12

    readonly property bool hasPicture: (picture.status === Image.Ready && picture.implicitWidth > 0)

    implicitWidth: size
    implicitHeight: size

    AlbumCoverShadowModifier {
        anchors.fill: parent
    }
    Item {
        id: face
        anchors.fill: parent
        layer.enabled: true
        layer.effect: OpacityMask {
            maskSource: Rectangle {
                width: face.width
                height: face.height
                radius: cover.cornerRadius
            }
        }

        Rectangle {
            anchors.fill: parent
            visible: !cover.hasPicture
            color: cover.theme.surfaceColor

            SymbolIcon {
                anchors.centerIn: parent
                symbol: "music.note"
                color: cover.theme.secondaryTextColor
                size: cover.size * 0.3
            }
        }
        Image {
            id: picture
            anchors.fill: parent
            source: ImageSourcePolicy.allowed(cover.source)
            sourceSize.width: cover.size * 2
            sourceSize.height: cover.size * 2
            fillMode: Image.PreserveAspectCrop
            asynchronous: true
            visible: cover.hasPicture
        }
    }
    AlbumCoverFinish {
        anchors.fill: parent
    }
}
