pragma ComponentBehavior: Bound
import QtQuick
import Qt5Compat.GraphicalEffects
import Lyrabox

// The row of one library song in a playlist: artwork, title, artist and album, duration, on the
// theme's row card. A song no source knows any more shows a warning mark and why, dimmed.
Item {
    id: row

    property appTheme theme: ThemeScope.theme
    required property string title
    required property string detail
    required property string durationText
    required property bool missing
    property url artworkSource

    implicitWidth: 360
    implicitHeight: 50 + 2 * 8 + 2 * 3

    ThemedRowModifier {
    }
    Row {
        id: content
        x: 4 + 12
        y: 3 + 8
        width: row.width - 2 * x
        height: 50
        spacing: row.theme.look.space.medium
        opacity: row.missing ? 0.6 : 1

        ThemedArtworkModifier {
            id: artwork
            width: 50
            height: 50

            RoundedPicture {
                anchors.fill: parent
                radius: row.theme.look.corner.medium
                source: row.missing ? "" : ImageSourcePolicy.allowed(row.artworkSource)

                LinearGradient {
                    anchors.fill: parent
                    start: Qt.point(0, 0)
                    end: Qt.point(width, height)
                    gradient: Gradient {
                        GradientStop { position: 0.0; color: ColorOpacity.scaled(row.theme.primaryColor, 0.6) }
                        GradientStop { position: 1.0; color: ColorOpacity.scaled(row.theme.primaryColor, 0.3) }
                    }
                }
                SymbolIcon {
                    anchors.centerIn: parent
                    symbol: row.missing ? "exclamationmark.triangle" : "music.note"
                    color: row.theme.look.onAccentColor
                    size: 20
                }
            }
        }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            width: content.width - artwork.width - duration.width - 2 * content.spacing
            spacing: row.theme.look.space.tight

            Text {
                width: parent.width
                text: row.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: row.theme.look.text.body
                color: row.theme.primaryTextColor
            }
            Text {
                width: parent.width
                text: row.detail
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: row.theme.look.text.caption
                color: row.theme.secondaryTextColor
            }
        }
        Text {
            id: duration
            anchors.verticalCenter: parent.verticalCenter
            text: row.durationText
            textFormat: Text.PlainText
            font.pixelSize: row.theme.look.text.caption
            color: row.theme.secondaryTextColor
        }
    }
}
