pragma ComponentBehavior: Bound
import QtQuick
import Lyrabox

// The middle page: the cover (a cassette in the cartoon theme), the title and artist with the
// online badge and quality, and the line being sung.
Item {
    id: page

    required property appTheme theme
    ThemeScope.theme: page.theme
    required property NowPlayingViewModel viewModel
    required property real coverSize
    // On a low window the cover gives way, so that the title and the sung line fit under it and
    // its top is not cut.
    readonly property real shownCoverSize: Math.max(0, Math.min(page.coverSize,
                                                                 page.height - gap.height - texts.height - lyricBox.height))

    Column {
        anchors.centerIn: parent
        width: parent.width - 16
        spacing: 0

        BoundLoader {
            objectName: "coverArea"
            anchors.horizontalCenter: parent.horizontalCenter
            followsItemWidth: true
            followsItemHeight: true
            sourceComponent: page.theme.isKawaiiPink ? cassetteCover : normalCover
        }

        Item {
            id: gap
            width: 1
            height: 20
        }

        Column {
            id: texts
            width: parent.width
            spacing: page.theme.look.space.compact

            Text {
                objectName: "coverTitle"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: page.viewModel.currentTitle
                color: ThemeScope.theme.look.stageTextColor
                font.pixelSize: page.theme.look.text.title2
                font.bold: true
                elide: Text.ElideRight
            }
            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: page.theme.look.space.small

                Text {
                    text: page.viewModel.currentArtist
                    color: ThemeScope.theme.look.stageAccentColor
                    font.pixelSize: page.theme.look.text.body
                    elide: Text.ElideRight
                    width: Math.min(implicitWidth, page.width - 140)
                }
                Rectangle {
                    visible: page.viewModel.isOnline
                    anchors.verticalCenter: parent.verticalCenter
                    width: badge.implicitWidth + 12
                    height: badge.implicitHeight + 4
                    radius: page.theme.look.corner.small
                    color: ColorOpacity.scaled(ThemeScope.theme.look.stageAccentColor, 0.2)

                    Text {
                        id: badge

                        anchors.centerIn: parent
                        text: "在线"
                        color: ThemeScope.theme.look.stageAccentColor
                        font.pixelSize: page.theme.look.text.caption2
                        font.weight: Font.Medium
                    }
                }
                Text {
                    visible: page.viewModel.isOnline
                    anchors.verticalCenter: parent.verticalCenter
                    text: page.viewModel.qualityDisplay
                    color: ThemeScope.theme.look.stageSecondaryTextColor
                    font.pixelSize: page.theme.look.text.caption2
                }
            }
        }

        Item {
            id: lyricBox
            width: parent.width
            height: 50 + 12 + 16

            MiniLyricView {
                objectName: "miniLyric"
                anchors.fill: parent
                anchors.topMargin: page.theme.look.space.medium
                anchors.bottomMargin: page.theme.look.space.large
                visible: page.viewModel.hasLyrics
                text: page.viewModel.lyrics.currentText
            }
        }
    }

    Component {
        id: normalCover

        NowPlayingCover {
            size: page.shownCoverSize
            cornerRadius: page.shownCoverSize / 2 * (ThemeService.albumCoverCornerRadius / 50)
            source: page.viewModel.coverSource
            usesGradientTile: page.viewModel.usesGradientTile
            hasSong: page.viewModel.hasSong
        }
    }

    Component {
        id: cassetteCover

        Item {
            readonly property real cassetteWidth: page.shownCoverSize * 1.15
            readonly property var placement: ThemeService.currentCassetteConfig
            width: cassetteWidth
            height: Math.max(cassetteImage.height, page.shownCoverSize * 0.8)

            Image {
                id: cassetteImage

                anchors.centerIn: parent
                width: parent.cassetteWidth
                fillMode: Image.PreserveAspectFit
                source: page.viewModel.cassetteSource
                sourceSize.width: width * 2
            }
            NowPlayingCover {
                anchors.centerIn: parent
                anchors.horizontalCenterOffset: parent.cassetteWidth * parent.placement.offsetX
                anchors.verticalCenterOffset: parent.cassetteWidth * parent.placement.offsetY
                size: page.shownCoverSize * parent.placement.scale
                cornerRadius: String(page.viewModel.cassetteSource).length > 0 ? 4 : 12
                source: page.viewModel.coverSource
                placeholderColor: ColorOpacity.scaled(page.theme.look.stageTextColor, 0.9)
                hasSong: page.viewModel.hasSong
            }
            // The cartoon theme's two stickers sit on the cassette's corners, where they cover
            // no text and no control; they take no clicks.
            KawaiiSticker {
                objectName: "nowPlayingSticker"
                x: 0
                y: 0
                enabled: false
                imageName: KawaiiCartoon.at(1)
                size: 40
                turn: -15
            }
            KawaiiSticker {
                objectName: "nowPlayingSticker"
                x: parent.width - size
                y: parent.height - size
                enabled: false
                imageName: KawaiiCartoon.at(14)
                size: 36
                turn: 12
            }
        }
    }
}
