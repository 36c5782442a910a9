pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Lyrabox

// The page of one album: its cover, name, artist, year and song count, 播放 and 随机播放, and its
// tracks by track number; a click on a track plays it with the album's tracks as queue, a right
// click or a long press opens the song's menu. The row of the current song shows its title in the
// accent colour and a speaker.
LibraryDetailPage {
    id: page

    required property var album // Album value

    pageModel: LibraryPageViewModel {
        album: page.album
    }

    BoundListView {
        id: list
        objectName: "albumTrackList"
        anchors.top: parent.top
        anchors.topMargin: page.contentTop
        anchors.bottom: parent.bottom
        width: parent.width
        model: page.pageModel.songs
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}
        headerContent: LibraryDetailHeader {
            width: list.width
            pageModel: page.pageModel
            titleName: "albumTitle"
            stickerInset: 20
            leadingSticker {
                imageName: KawaiiCartoon.at(9)
                size: 40
                turn: -8
            }
            trailingSticker {
                imageName: KawaiiCartoon.at(11)
                size: 35
                turn: 10
            }
            picture: ArtworkImageView {
                objectName: "albumHeaderCover"
                size: 200
                cornerRadius: 12
                // The picture the album's card in the grid shows.
                source: LibraryCovers.ofAlbum(page.album)
            }
        }
        footerContent: Item {
            width: list.width
            height: 100
        }
        delegate: Item {
            id: track
            required property int index
            required property string songId
            required property var song
            required property string title
            required property string artist
            required property string durationText
            required property int trackNumber
            readonly property bool isCurrent: page.actions.currentSongId === songId

            objectName: "albumTrack" + index
            width: list.width
            height: 24 + 20 + 16

            Item {
                x: 16
                width: parent.width - 32
                height: parent.height - 1

                Text {
                    id: number
                    width: 30
                    anchors.verticalCenter: parent.verticalCenter
                    horizontalAlignment: Text.AlignHCenter
                    text: track.trackNumber
                    color: page.theme.secondaryTextColor
                    font.pixelSize: page.theme.look.text.body
                }
                Column {
                    anchors.left: number.right
                    anchors.leftMargin: page.theme.look.space.large
                    anchors.right: trailing.left
                    anchors.rightMargin: page.theme.look.space.large
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: page.theme.look.space.hairline

                    Text {
                        width: parent.width
                        text: track.title
                        elide: Text.ElideRight
                        color: track.isCurrent ? page.theme.look.accentTextColor : page.theme.primaryTextColor
                        font.pixelSize: page.theme.look.text.body
                    }
                    Text {
                        width: parent.width
                        text: track.artist
                        elide: Text.ElideRight
                        color: page.theme.secondaryTextColor
                        font.pixelSize: page.theme.look.text.caption
                    }
                }
                Row {
                    id: trailing
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: page.theme.look.space.large

                    SymbolIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        visible: track.isCurrent
                        symbol: "speaker.wave.2.fill"
                        color: page.theme.look.accentSymbolColor
                        size: 12
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: track.durationText
                        color: page.theme.secondaryTextColor
                        font.pixelSize: page.theme.look.text.caption
                    }
                }
            }
            Rectangle {
                x: 16 + 60
                anchors.bottom: parent.bottom
                width: parent.width - x - 16
                height: 1
                color: ColorOpacity.scaled(page.theme.secondaryTextColor, 0.25)
            }
            MouseArea {
                anchors.fill: parent
                onClicked: page.pageModel.playRow(track.index)
                onPressAndHold: mouse => page.openSongMenu(track.song, mapToItem(null, mouse.x, mouse.y))
            }
            TapHandler {
                id: rightClick
                acceptedButtons: Qt.RightButton
                onTapped: page.openSongMenu(track.song, track.mapToItem(null, rightClick.point.position))
            }
        }
    }
}
