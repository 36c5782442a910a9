pragma ComponentBehavior: Bound
import QtQuick
import Qt5Compat.GraphicalEffects
import Lyrabox

// The row of one playlist on the playlists tab: its cover (its own, else one borrowed from its
// first song or its first online song, else a gradient with a note list), its name, its song
// count, the type label and a chevron, on the theme's row card; in the pink cartoon theme a
// sticker sits over the top-trailing corner. It only displays.
Item {
    id: row

    property appTheme theme: ThemeScope.theme
    required property string name
    required property string songCountText
    required property string typeText
    // The own or borrowed library cover, else the online cover, else nothing.
    property url coverSource
    property url onlineCoverSource

    implicitWidth: 360
    implicitHeight: 56 + 2 * 10 + 2 * 3

    ThemedRowModifier {
    }
    Row {
        id: content
        x: 4 + 12
        y: 3 + 10
        width: row.width - 2 * x
        height: 56
        spacing: row.theme.look.space.medium

        ThemedArtworkModifier {
            id: coverBox

            objectName: "playlistCover"
            width: 56
            height: 56

            RoundedPicture {
                anchors.fill: parent
                radius: row.theme.look.corner.control
                source: String(row.coverSource).length > 0 ? row.coverSource : row.onlineCoverSource

                LinearGradient {
                    anchors.fill: parent
                    start: Qt.point(0, 0)
                    end: Qt.point(width, height)
                    gradient: Gradient {
                        GradientStop { position: 0.0; color: ColorOpacity.scaled(row.theme.primaryColor, 0.8) }
                        GradientStop { position: 1.0; color: ColorOpacity.scaled(row.theme.primaryColor, 0.4) }
                    }
                }
                SymbolIcon {
                    anchors.centerIn: parent
                    symbol: "music.note.list"
                    color: row.theme.look.onAccentColor
                    size: 24
                }
            }
        }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            width: content.width - coverBox.width - badge.width - chevron.width - 3 * content.spacing
            spacing: row.theme.look.space.tight

            Text {
                width: parent.width
                text: row.name
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: row.theme.look.text.body
                color: row.theme.primaryTextColor
            }
            Text {
                width: parent.width
                text: row.songCountText
                textFormat: Text.PlainText
                font.pixelSize: row.theme.look.text.caption
                color: row.theme.secondaryTextColor
            }
        }
        // The type label on its plate: raised in the neumorphic look, a faint accent capsule
        // otherwise.
        Item {
            id: badge

            objectName: "playlistTypeBadge"
            anchors.verticalCenter: parent.verticalCenter
            width: badgeText.implicitWidth + 20
            height: badgeText.implicitHeight + 10

            ShadowedPlate {
                anchors.fill: parent
                radius: height / 2
                look: row.theme.look.row
                visible: row.theme.useNeumorphism
            }
            Rectangle {
                anchors.fill: parent
                radius: height / 2
                visible: !row.theme.useNeumorphism
                color: ColorOpacity.scaled(row.theme.primaryColor, 0.15)
            }
            Text {
                id: badgeText
                anchors.centerIn: parent
                text: row.typeText
                textFormat: Text.PlainText
                font.pixelSize: row.theme.look.text.caption
                color: row.theme.useNeumorphism ? row.theme.primaryTextColor : row.theme.look.accentTextColor
            }
        }
        SymbolIcon {
            id: chevron
            anchors.verticalCenter: parent.verticalCenter
            symbol: "chevron.right"
            color: row.theme.secondaryTextColor
            size: 12
        }
    }
    KawaiiSticker {
        visible: row.theme.isKawaiiPink
        imageName: "cartoon4"
        size: 36
        turn: 15
        x: row.width - size + 8 - 4
        y: -12 + 3
    }
}
