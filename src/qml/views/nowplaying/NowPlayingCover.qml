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
    property color placeholderColor: Qt.rgba(0.56, 0.56, 0.58, 0.3)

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
            GradientStop { position: 0; color: Qt.rgba(0.69, 0.32, 0.87, 0.8) }
            GradientStop { position: 0.5; color: Qt.rgba(0, 0.48, 1, 0.8) }
            GradientStop { position: 1; color: Qt.rgba(1, 0.22, 0.37, 0.6) }
        }

        SymbolIcon {
            anchors.centerIn: parent
            symbol: "music.note"
            size: cover.usesGradientTile ? cover.size * 0.27 : cover.size * 0.2
            color: cover.usesGradientTile ? Qt.rgba(1, 1, 1, 0.8) : ThemeScope.theme.look.stageSecondaryTextColor
        }
    }

    Image {
        id: picture

        anchors.fill: parent
        visible: false
        source: cover.source
        fillMode: Image.PreserveAspectCrop
        asynchronous: true
        sourceSize: Qt.size(Math.ceil(cover.size * 2), Math.ceil(cover.size * 2))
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
