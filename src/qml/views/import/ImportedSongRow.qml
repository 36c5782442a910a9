pragma ComponentBehavior: Bound
import QtQuick
import Qt5Compat.GraphicalEffects
import Lyrabox

// The row of one imported song: its cover (else a purple-to-blue square with a note), the title,
// "artist · album", and the duration. It only displays.
SongRowLayout {
    id: row

    required title
    required property string detail
    required property string durationText
    property url artworkSource

    subtitle: row.detail
    trailingText: row.durationText
    carded: false
    verticalPadding: row.theme.look.space.tight

    artwork: RoundedPicture {
        anchors.fill: parent
        radius: row.theme.look.corner.compact
        source: ImageSourcePolicy.allowed(row.artworkSource)

        LinearGradient {
            anchors.fill: parent
            start: Qt.point(0, 0)
            end: Qt.point(width, height)
            gradient: Gradient {
                GradientStop { position: 0.0; color: row.theme.look.tileStartColor }
                GradientStop { position: 1.0; color: row.theme.look.tileEndColor }
            }
        }
        SymbolIcon {
            anchors.centerIn: parent
            symbol: "music.note"
            color: row.theme.look.onAccentColor
            size: 20
        }
    }
}
