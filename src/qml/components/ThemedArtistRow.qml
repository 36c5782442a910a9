pragma ComponentBehavior: Bound
import QtQuick
import Lyrabox

// The library's artist row on the theme's row card: a 50-point round portrait (the theme's
// artwork finish around a picture; a primary gradient with a person otherwise), the name, the
// album and song counts, and a disclosure chevron. It only displays.
Item {
    id: row

    property appTheme theme: ThemeScope.theme
    required property string name
    required property int albumCount
    required property int songCount
    property url avatarSource

    implicitWidth: 360
    implicitHeight: 50 + 20 + 6

    ThemedRowModifier {
    }
    Item {
        x: 4 + 12
        y: 3 + 10
        width: row.width - 2 * x
        height: 50

        // The finish lies under a picture only; the placeholder has none.
        ThemedArtworkModifier {
            width: 50
            height: 50
            visible: avatar.hasPicture
        }
        ArtistAvatar {
            id: avatar
            size: 50
            source: row.avatarSource
            accentColor: row.theme.primaryColor
            topOpacity: 0.6
            bottomOpacity: 0.3
        }
        Column {
            anchors.left: avatar.right
            anchors.leftMargin: row.theme.look.space.medium
            anchors.right: chevron.left
            anchors.rightMargin: row.theme.look.space.medium
            anchors.verticalCenter: parent.verticalCenter
            spacing: row.theme.look.space.tight

            ThemedText {
                width: parent.width
                text: row.name
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: row.theme.look.text.body
            }
            ThemedText {
                width: parent.width
                tone: ThemedText.Tone.Secondary
                text: row.albumCount + " 张专辑 · " + row.songCount + " 首歌曲"
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: row.theme.look.text.caption
            }
        }
        SymbolIcon {
            id: chevron
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            symbol: "chevron.right"
            color: row.theme.secondaryTextColor
            size: 12
        }
    }
}
