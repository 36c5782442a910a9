pragma ComponentBehavior: Bound
import QtQuick
import Lyrabox

// One library song on the theme's row card: artwork, title, "artist · album" and duration. The
// player's current song has its title and duration in the accent colour and, with the sound-wave
// setting on, blurred-looking artwork under level bars. A song no source knows any more (a
// playlist's row) shows a warning mark and why, dimmed. The whole card takes taps; a right click
// or a long press asks for the song's menu.
SongRowLayout {
    id: row

    required title
    required subtitle
    required property SongRowActions actions
    required property string songId
    required property string durationText
    property url artworkUrl
    property bool missing: false

    readonly property bool isCurrent: actions.currentSongId === songId
    readonly property bool showsLevels: isCurrent && ThemeService.showSoundWaveRing

    signal tapped
    // Scene position where the menu should open.
    signal menuRequested(point scenePosition)

    titleColor: row.isCurrent ? row.theme.look.accentTextColor : row.theme.primaryTextColor
    trailingText: row.durationText
    trailingColor: row.isCurrent ? row.theme.look.accentTextColor : row.theme.secondaryTextColor
    dimmed: row.missing

    artwork: [
        ArtworkImageView {
            objectName: "songRowArtwork"
            anchors.fill: parent
            size: 50
            cornerRadius: 8
            source: row.missing ? "" : row.artworkUrl
            placeholderSymbol: row.missing ? "exclamationmark.triangle" : "music.note"
            opacity: row.showsLevels ? 0.7 : 1
        },
        BoundLoader {
            anchors.fill: parent
            active: row.showsLevels
            sourceComponent: RhythmBarsOverlay {
                isAnimating: row.actions.isPlaying
                levels: LyraboxViewModel.audioPlayer.audioLevels
                color: ThemeService.accentColor
            }
        }
    ]
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        onClicked: mouse => {
            if (mouse.button === Qt.RightButton)
                row.menuRequested(mapToItem(null, mouse.x, mouse.y));
            else
                row.tapped();
        }
        onPressAndHold: mouse => row.menuRequested(mapToItem(null, mouse.x, mouse.y))
    }
}
