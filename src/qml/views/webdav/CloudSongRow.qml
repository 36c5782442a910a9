import QtQuick
import Lyrabox

// One song of a cloud list on the theme's row card: the cover, the title and the artist and album
// line. A click asks to play it.
Item {
    id: row

    property appTheme theme: ThemeScope.theme
    required property string title
    required property string artist
    required property string album
    required property url artworkSource

    signal playRequested()

    implicitWidth: 360
    implicitHeight: 64

    ThemedRowModifier {
        theme: row.theme
    }
    ThemedAlbumCover {
        id: cover

        x: 16
        anchors.verticalCenter: parent.verticalCenter
        theme: row.theme
        size: 44
        cornerRadius: 8
        source: row.artworkSource
    }
    Column {
        anchors.left: cover.right
        anchors.leftMargin: 12
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 3

        Text {
            width: parent.width
            text: row.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: 16
            color: row.theme.primaryTextColor
        }
        Text {
            width: parent.width
            text: [row.artist, row.album].filter(part => part.length > 0).join(" · ")
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: 13
            color: row.theme.secondaryTextColor
        }
    }
    MouseArea {
        anchors.fill: parent
        onClicked: row.playRequested()
    }
}
