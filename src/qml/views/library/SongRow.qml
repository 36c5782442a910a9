pragma ComponentBehavior: Bound
import QtQuick
import Lyrabox

// One library song on the theme's row card: artwork, title, "artist · album" and duration. The
// player's current song has its title and duration in the accent colour and, with the sound-wave
// setting on, blurred-looking artwork under level bars. The whole card takes taps; a right click
// or a long press asks for the song's menu.
Item {
    id: row

    property appTheme theme: ThemeScope.theme
    required property SongRowActions actions
    required property string songId
    required property string title
    required property string subtitle
    required property string durationText
    property url artworkUrl

    readonly property bool isCurrent: actions.currentSongId === songId
    readonly property bool showsLevels: isCurrent && ThemeService.showSoundWaveRing

    signal tapped
    // Scene position where the menu should open.
    signal menuRequested(point scenePosition)

    implicitWidth: 360
    implicitHeight: 50 + 20 + 6

    ThemedRowModifier {
    }
    Item {
        x: 4 + 12
        y: 3 + 10
        width: row.width - 2 * x
        height: 50

        ThemedArtworkModifier {
            id: artworkFrame
            width: 50
            height: 50

            ArtworkImageView {
                anchors.fill: parent
                size: 50
                cornerRadius: 8
                source: row.artworkUrl
                opacity: row.showsLevels ? 0.7 : 1
            }
            BoundLoader {
                anchors.fill: parent
                active: row.showsLevels
                sourceComponent: RhythmBarsOverlay {
                    isAnimating: row.actions.isPlaying
                    levels: LyraboxViewModel.audioPlayer.audioLevels
                    color: ThemeService.accentColor
                }
            }
        }
        Column {
            anchors.left: artworkFrame.right
            anchors.leftMargin: row.theme.look.space.medium
            anchors.right: duration.left
            anchors.rightMargin: row.theme.look.space.medium
            anchors.verticalCenter: parent.verticalCenter
            spacing: row.theme.look.space.tight

            ThemedText {
                objectName: "songRowTitle"
                width: parent.width
                text: row.title
                color: row.isCurrent ? ThemeService.accentColor : row.theme.primaryTextColor
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: row.theme.look.text.body
            }
            ThemedText {
                width: parent.width
                tone: ThemedText.Tone.Secondary
                text: row.subtitle
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: row.theme.look.text.caption
            }
        }
        ThemedText {
            id: duration
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            tone: ThemedText.Tone.Secondary
            color: row.isCurrent ? ThemeService.accentColor : row.theme.secondaryTextColor
            text: row.durationText
            font.pixelSize: row.theme.look.text.caption
        }
    }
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
