pragma ComponentBehavior: Bound
import QtQuick
import Qt5Compat.GraphicalEffects
import Lyrabox

// A square artwork: the picture cropped to the square with rounded corners, or, until it has
// loaded and whenever it fails or there is none, an accent gradient with a music note. The corner
// radius follows the size (12 above 100 points, else 6) unless one is given. Pictures load off the
// main thread, only from the addresses the image policy allows; only a shown picture is masked,
// so a long list of placeholders stays cheap to scroll.
Item {
    id: artwork

    property url source
    required property real size
    // Negative: chosen by the size.
    property real cornerRadius: -1
    property color accentColor: ThemeService.accentColor
    property string placeholderSymbol: "music.note"
    readonly property real effectiveCornerRadius: cornerRadius >= 0 ? cornerRadius : (size > 100 ? 12 : 6)
    readonly property bool hasPicture: (picture.status === Image.Ready && picture.implicitWidth > 0)

    implicitWidth: size
    implicitHeight: size

    Rectangle {
        anchors.fill: parent
        visible: !artwork.hasPicture
        radius: artwork.effectiveCornerRadius
        gradient: Gradient {
            orientation: Gradient.Vertical
            GradientStop { position: 0.0; color: ColorOpacity.scaled(artwork.accentColor, 0.6) }
            GradientStop { position: 1.0; color: ColorOpacity.scaled(artwork.accentColor, 0.3) }
        }

        SymbolIcon {
            objectName: "artworkPlaceholderNote"
            anchors.centerIn: parent
            symbol: artwork.placeholderSymbol
            color: "white"
            size: artwork.size * 0.3
        }
    }
    Image {
        id: picture
        anchors.fill: parent
        source: ImageSourcePolicy.allowed(artwork.source)
        sourceSize.width: artwork.size * 2
        sourceSize.height: artwork.size * 2
        fillMode: Image.PreserveAspectCrop
        asynchronous: true
        visible: artwork.hasPicture
        layer.enabled: artwork.hasPicture && artwork.effectiveCornerRadius > 0
        layer.effect: OpacityMask {
            maskSource: Rectangle {
                width: picture.width
                height: picture.height
                radius: artwork.effectiveCornerRadius
            }
        }
    }
}
