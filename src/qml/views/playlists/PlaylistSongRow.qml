pragma ComponentBehavior: Bound
import QtQuick
import Qt5Compat.GraphicalEffects
import Lyrabox

// The row of one library song in the stand-alone play queue (QueueView), for its current song and
// for each song after it: artwork, title, artist and album, duration, on the theme's row card. A
// song no source knows any more shows a warning mark and why, dimmed. The playlist screen's own
// rows are SongRows inside swipe rows.
SongRowLayout {
    id: row

    required property bool missing
    required title
    required property string detail
    required property string durationText
    property url artworkSource

    subtitle: row.detail
    trailingText: row.durationText
    verticalPadding: row.theme.look.space.small
    dimmed: row.missing

    artwork: RoundedPicture {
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
