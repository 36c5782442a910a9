pragma ComponentBehavior: Bound
import QtQuick
import Lyrabox

// Every component of the themed kit, drawn in one theme, for the render test's screenshots.
Item {
    id: gallery

    required property appTheme theme
    property real progress: 0.4

    width: 1200
    height: 880

    ThemedBackground {
        anchors.fill: parent
        theme: gallery.theme
    }
    KawaiiFloatingDecorations {
        anchors.fill: parent
        theme: gallery.theme
        count: 6
    }
    KawaiiCornerDecoration {
        anchors.fill: parent
        theme: gallery.theme
        imageName: "cartoon5"
        corner: StickerLayout.BottomTrailing
    }
    FloatingHeartsView {
        anchors.fill: parent
        opacity: 0.6
    }

    Row {
        x: 16
        y: 16
        spacing: 20

        Column {
            width: 380
            spacing: 14

            ThemedSegmentedPicker {
                width: parent.width
                theme: gallery.theme
                options: ["歌曲", "专辑", "艺术家"]
                selection: "专辑"
            }
            ThemedSearchBar {
                width: parent.width
                theme: gallery.theme
                placeholder: "搜索音乐"
                text: "周杰伦"
            }
            ThemedSearchBar {
                width: parent.width
                theme: gallery.theme
                placeholder: "搜索歌曲 / 艺术家 / 专辑"
            }
            ThemedServerRow {
                width: parent.width
                theme: gallery.theme
                name: "家里的 NAS"
                serverUrl: "https://alice:s3cret@nas.example.org:5006/music"
                isConnected: true
                songCount: 1234
            }
            ThemedServerRow {
                width: parent.width
                theme: gallery.theme
                name: "一个名字很长很长很长很长很长很长的服务器"
                serverUrl: "http://192.0.2.10/dav"
            }
            ThemedOnlineSongRow {
                width: parent.width
                theme: gallery.theme
                name: "晴天"
                artist: "周杰伦"
                platformName: "网易云"
            }
            ThemedOnlineSongRow {
                width: parent.width
                theme: gallery.theme
                name: "一首名字非常非常非常非常非常非常长的歌"
                artist: "未知艺术家"
                platformName: "QQ音乐"
                coverUrl: "ftp://refused.example/cover.jpg"
            }
            ThemedSectionHeader {
                width: parent.width
                theme: gallery.theme
                title: "WebDAV 服务器"
            }
            ThemedProgressBar {
                width: parent.width
                theme: gallery.theme
                progress: gallery.progress
                onProgressRequested: fraction => gallery.progress = fraction
            }
        }

        Column {
            width: 380
            spacing: 14

            ThemedSettingsSection {
                width: parent.width
                theme: gallery.theme
                title: "外观"

                ThemedSettingsItem {
                    width: parent.width
                    theme: gallery.theme
                    icon: "paintbrush.fill"
                    iconColor: "#ff2d55"
                    title: "主题"
                    subtitle: "可爱粉粉"
                }
                ThemedSettingsItem {
                    width: parent.width
                    theme: gallery.theme
                    icon: "slider.vertical.3"
                    iconColor: "#007aff"
                    title: "均衡器"
                }
            }
            ThemePickerView {
                width: parent.width
            }
            Row {
                spacing: 12

                Repeater {
                    model: [ThemeType.Classic, ThemeType.Neumorphism, ThemeType.KawaiiPink]

                    delegate: ThemePreviewCard {
                        required property int modelData

                        width: 118
                        previewTheme: ThemeManager.themeFor(modelData)
                        isSelected: modelData === gallery.theme.themeType
                    }
                }
            }
            Row {
                spacing: 16

                ThemedButton {
                    theme: gallery.theme
                    text: "播放全部"
                }
                ThemedButton {
                    theme: gallery.theme
                    text: "按下"
                    down: true
                }
                ThemedText {
                    anchors.verticalCenter: parent.verticalCenter
                    theme: gallery.theme
                    tone: ThemedText.Tone.Accent
                    text: "强调"
                }
                ThemedText {
                    anchors.verticalCenter: parent.verticalCenter
                    theme: gallery.theme
                    tone: ThemedText.Tone.Secondary
                    text: "次要"
                }
            }
            Row {
                spacing: 12

                Item {
                    width: 80
                    height: 60

                    ThemedCard {
                        anchors.fill: parent
                        theme: gallery.theme
                    }
                }
                Item {
                    width: 80
                    height: 60

                    ThemedButtonCard {
                        anchors.fill: parent
                        theme: gallery.theme
                        isPressed: true
                    }
                }
                Item {
                    width: 80
                    height: 60

                    ThemedViewModifier {
                        anchors.fill: parent
                        theme: gallery.theme
                    }
                    ThemedSegmentedPickerModifier {
                        anchors.fill: parent
                        anchors.margins: 12
                        theme: gallery.theme
                    }
                }
                Item {
                    width: 80
                    height: 60

                    ThemedListModifier {
                        anchors.fill: parent
                        theme: gallery.theme
                    }
                    ThemedRowModifier {
                        theme: gallery.theme
                    }
                }
            }
        }

        Column {
            width: 360
            spacing: 16

            Row {
                spacing: 16

                ThemedControlButton {
                    anchors.verticalCenter: parent.verticalCenter
                    theme: gallery.theme
                    systemName: "backward.fill"
                }
                ThemedPlayButton {
                    theme: gallery.theme
                    isPlaying: false
                }
                ThemedPlayButton {
                    theme: gallery.theme
                    isPlaying: true
                    size: 56
                }
                ThemedControlButton {
                    anchors.verticalCenter: parent.verticalCenter
                    theme: gallery.theme
                    systemName: "forward.fill"
                }
                ThemedHeartButton {
                    anchors.verticalCenter: parent.verticalCenter
                    theme: gallery.theme
                    isFavorite: true
                }
                ThemedHeartButton {
                    anchors.verticalCenter: parent.verticalCenter
                    theme: gallery.theme
                    isFavorite: false
                }
            }
            Row {
                spacing: 24

                ThemedAlbumCover {
                    theme: gallery.theme
                    size: 120
                }
                ThemedAlbumCover {
                    theme: gallery.theme
                    size: 120
                    cornerRadius: 0
                    source: "qrc:/Lyrabox/resources/appicon/AppIcon22.svg"
                }
            }
            Row {
                spacing: 10

                ThemedIcon {
                    theme: gallery.theme
                    systemName: "play.fill"
                    kawaiiName: KawaiiIcon.play
                    size: 36
                }
                ThemedIcon {
                    theme: gallery.theme
                    systemName: "repeat"
                    kawaiiName: KawaiiIcon.loopAll
                    size: 36
                }
                ThemedIcon {
                    theme: gallery.theme
                    systemName: "gearshape.fill"
                    size: 36
                }
                SymbolIcon {
                    symbol: "heart.fill"
                    color: "#ff2d55"
                    size: 32
                }
                IconLabel {
                    anchors.verticalCenter: parent.verticalCenter
                    title: "收藏"
                    icon: "star.fill"
                    color: gallery.theme.primaryTextColor
                }
            }
            Row {
                spacing: 10

                KawaiiSticker {
                    imageName: KawaiiCartoon.at(3)
                    size: 60
                    turn: -10
                }
                KawaiiTitleDecoration {
                    theme: gallery.theme
                }
                KawaiiEmptyStateDecoration {
                    theme: gallery.theme
                }
            }
            Row {
                spacing: 12

                Item {
                    width: 100
                    height: 70

                    NeumorphismRaisedModifier {
                        anchors.fill: parent
                        theme: gallery.theme
                    }
                }
                Item {
                    width: 100
                    height: 70

                    NeumorphismPressedModifier {
                        anchors.fill: parent
                        theme: gallery.theme
                    }
                }
                Item {
                    width: 100
                    height: 70

                    KawaiiCardModifier {
                        anchors.fill: parent
                        theme: gallery.theme
                    }
                }
            }
        }
    }
}
