pragma ComponentBehavior: Bound
import QtQuick
import Qt5Compat.GraphicalEffects
import Lyrabox

// The square picture of the playing track: the cover file, or a drawn tile (a purple-blue-pink
// wash for an imported or WebDAV song without a cover, grey otherwise) with a note over it.
Item {
    id: cover

    required property real size
    property real cornerRadius: 12
    property url source
    property bool usesGradientTile: false
    property bool hasSong: false
    property color placeholderColor: ColorOpacity.scaled(ThemeScope.theme.look.neutralColor, 0.3)

    width: size
    height: size

    Rectangle {
        anchors.fill: parent
        radius: cover.cornerRadius
        visible: !(picture.status === Image.Ready && picture.implicitWidth > 0)
        color: cover.placeholderColor
        gradient: cover.usesGradientTile ? tile : null

        Gradient {
            id: tile

            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: ColorOpacity.scaled(NamedColors.purple, 0.8) }
            GradientStop { position: 0.5; color: ColorOpacity.scaled(ThemeScope.theme.look.informationColor, 0.8) }
            GradientStop { position: 1; color: ThemeScope.theme.look.tileGlowColor }
        }

        SymbolIcon {
            anchors.centerIn: parent
            symbol: "music.note"
            size: cover.usesGradientTile ? cover.size * 0.27 : cover.size * 0.2
            color: cover.usesGradientTile ? ColorOpacity.scaled(ThemeScope.theme.look.stageTextColor, 0.8) : ThemeScope.theme.look.stageSecondaryTextColor
        }
    }

    Image {
        id: picture

        anchors.fill: parent
        visible: false
        source: cover.source
        fillMode: Image.PreserveAspectCrop
        asynchronous: true
        sourceSize.width: Math.ceil(cover.size * 2)
        sourceSize.height: Math.ceil(cover.size * 2)
    }
    Rectangle {
        id: mask

        anchors.fill: parent
        radius: cover.cornerRadius
        visible: false
    }
    OpacityMask {
        anchors.fill: parent
        visible: (picture.status === Image.Ready && picture.implicitWidth > 0)
        source: picture
        maskSource: mask
    }
}
