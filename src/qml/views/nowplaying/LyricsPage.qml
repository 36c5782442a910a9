pragma ComponentBehavior: Bound
import QtQuick
import Lyrabox

// The third page: a header with a small cover, the title and the artist, and under it the
// synchronised lyrics list. The same in every theme.
Item {
    id: page

    required property appTheme theme
    ThemeScope.theme: page.theme
    required property NowPlayingViewModel viewModel

    Row {
        id: header

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: page.theme.look.space.small
        anchors.rightMargin: page.theme.look.space.small
        spacing: page.theme.look.space.medium

        NowPlayingCover {
            size: 48
            cornerRadius: 6
            visible: page.viewModel.hasSong
            source: page.viewModel.coverSource
            usesGradientTile: page.viewModel.usesGradientTile
            hasSong: page.viewModel.hasSong
        }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            width: header.width - 60
            spacing: page.theme.look.space.hairline

            Text {
                width: parent.width
                text: page.viewModel.currentTitle
                color: page.theme.look.stageTextColor
                font.pixelSize: page.theme.look.text.subheadline
                font.weight: Font.DemiBold
                elide: Text.ElideRight
            }
            Text {
                width: parent.width
                text: page.viewModel.currentArtist
                color: ThemeScope.theme.look.stageSecondaryTextColor
                font.pixelSize: page.theme.look.text.caption
                elide: Text.ElideRight
            }
        }
    }

    LyricsView {
        anchors.top: header.bottom
        anchors.topMargin: page.theme.look.space.medium
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        theme: page.theme
        lyrics: page.viewModel.lyrics
        onSeekRequested: row => page.viewModel.seekToLine(row)
    }
}
