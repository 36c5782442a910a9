pragma ComponentBehavior: Bound
import QtQuick
import Lyrabox

// A plain list row for one artist: a 56-point round portrait, the name, the song count and a
// disclosure chevron. Draws the same in every theme.
Item {
    id: row

    property appTheme theme: ThemeScope.theme

    required property string name
    required property int songCount
    property url avatarSource

    implicitWidth: 320
    implicitHeight: 56 + 8

    ArtistAvatar {
        id: avatar
        anchors.verticalCenter: parent.verticalCenter
        size: 56
        source: row.avatarSource
    }
    Column {
        anchors.left: avatar.right
        anchors.leftMargin: row.theme.look.space.medium
        anchors.right: chevron.left
        anchors.rightMargin: row.theme.look.space.medium
        anchors.verticalCenter: parent.verticalCenter
        spacing: row.theme.look.space.tight

        Text {
            width: parent.width
            text: row.name
            elide: Text.ElideRight
            font.pixelSize: row.theme.look.text.body
            color: palette.windowText
        }
        Text {
            text: row.songCount + " 首歌曲"
            font.pixelSize: row.theme.look.text.caption
            color: row.theme.look.neutralColor
        }
    }
    SymbolIcon {
        id: chevron
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        symbol: "chevron.right"
        color: row.theme.look.neutralColor
        size: 12
    }
}
