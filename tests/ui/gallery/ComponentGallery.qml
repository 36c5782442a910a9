pragma ComponentBehavior: Bound
import QtQuick
import Lyrabox

// Every component of the themed kit, drawn in one theme, for the render test's screenshots. The
// theme is given once, to the whole subtree; the components find it themselves. The strip at the
// bottom holds what the pixel checks measure, away from the moving decorations.
Item {
    id: gallery

    required property appTheme theme
    property real progress: 0.4

    width: 2010
    height: 1100
    ThemeScope.theme: theme

    ThemedBackground {
        anchors.fill: parent
    }
    Item {
        width: parent.width
        height: 880

        KawaiiFloatingDecorations {
            anchors.fill: parent
            count: 6
        }
        KawaiiCornerDecoration {
            anchors.fill: parent
            imageName: "cartoon5"
            corner: StickerLayout.BottomTrailing
        }
        FloatingHeartsView {
            anchors.fill: parent
            opacity: 0.6
        }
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
                options: ["歌曲", "专辑", "艺术家"]
                selection: "专辑"
            }
            ThemedSearchBar {
                width: parent.width
                placeholder: "搜索音乐"
                text: "周杰伦"
            }
            ThemedSearchBar {
                width: parent.width
                placeholder: "搜索歌曲 / 艺术家 / 专辑"
            }
            ThemedServerRow {
                width: parent.width
                name: "家里的 NAS"
                serverUrl: "https://alice:s3cret@nas.example.org:5006/music"
                isConnected: true
                songCount: 1234
            }
            ThemedServerRow {
                width: parent.width
                name: "一个名字很长很长很长很长很长很长的服务器"
                serverUrl: "http://192.0.2.10/dav"
            }
            ThemedOnlineSongRow {
                width: parent.width
                name: "晴天"
                artist: "周杰伦"
                platformName: "网易云"
            }
            ThemedOnlineSongRow {
                width: parent.width
                name: "一首名字非常非常非常非常非常非常长的歌"
                artist: "未知艺术家"
                platformName: "QQ音乐"
                coverUrl: "ftp://refused.example/cover.jpg"
            }
            SelectableRow {
                width: parent.width
                height: selectedRow.implicitHeight
                selecting: true
                checked: true

                ThemedOnlineSongRow {
                    id: selectedRow
                    width: parent.width
                    name: "稻香"
                    artist: "周杰伦"
                    platformName: "酷我"
                }
            }
            ThemedPlaylistRow {
                width: parent.width
                name: "我喜欢的音乐"
                songCountText: "12 首歌曲"
                typeText: "本地"
            }
            PlaylistPickerRow {
                width: parent.width
                name: "一个名字很长很长很长很长很长很长很长的歌单"
                songCountText: "0 首歌曲"
                isLocal: false
            }
            SwipeActionRow {
                width: parent.width
                height: 40

                Row {
                    spacing: 8

                    SelectionMark { selected: true }
                    SelectionMark { selected: false }
                }
            }
        }

        Column {
            width: 380
            spacing: 14

            ThemedSettingsSection {
                width: parent.width
                title: "外观"

                ThemedSettingsItem {
                    width: parent.width
                        icon: "paintbrush.fill"
                    iconColor: "#ff2d55"
                    title: "主题"
                    subtitle: "可爱粉粉"
                }
                ThemedSettingsItem {
                    width: parent.width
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
                        text: "播放全部"
                }
                ThemedButton {
                        text: "按下"
                    down: true
                }
                ThemedText {
                    anchors.verticalCenter: parent.verticalCenter
                        tone: ThemedText.Tone.Accent
                    text: "强调"
                }
                ThemedText {
                    anchors.verticalCenter: parent.verticalCenter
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
                            }
                }
                Item {
                    width: 80
                    height: 60

                    ThemedButtonCard {
                        anchors.fill: parent
                                isPressed: true
                    }
                }
                Item {
                    width: 80
                    height: 60

                    ThemedViewModifier {
                        anchors.fill: parent
                            }
                    ThemedSegmentedPickerModifier {
                        anchors.fill: parent
                        anchors.margins: 12
                            }
                }
                Item {
                    width: 80
                    height: 60

                    ThemedListModifier {
                        anchors.fill: parent
                            }
                    ThemedRowModifier {
                            }
                }
            }
            // The chart list as the search tab shows it (no address answers here: its empty state).
            TopListsView {
                width: parent.width
                height: 300
                theme: gallery.theme
            }
        }

        Column {
            width: 360
            spacing: 16

            Row {
                spacing: 16

                ThemedControlButton {
                    anchors.verticalCenter: parent.verticalCenter
                        systemName: "backward.fill"
                }
                ThemedPlayButton {
                        isPlaying: false
                }
                ThemedPlayButton {
                        isPlaying: true
                    size: 56
                }
                ThemedControlButton {
                    anchors.verticalCenter: parent.verticalCenter
                        systemName: "forward.fill"
                }
                ThemedHeartButton {
                    anchors.verticalCenter: parent.verticalCenter
                        isFavorite: true
                }
                ThemedHeartButton {
                    anchors.verticalCenter: parent.verticalCenter
                        isFavorite: false
                }
            }
            Row {
                spacing: 24

                ThemedAlbumCover {
                        size: 120
                }
                ThemedAlbumCover {
                        size: 120
                    cornerRadius: 0
                    source: "qrc:/Lyrabox/resources/appicon/AppIcon22.svg"
                }
            }
            Row {
                spacing: 10

                ThemedIcon {
                        systemName: "play.fill"
                    kawaiiName: KawaiiIcon.play
                    size: 36
                }
                ThemedIcon {
                        systemName: "repeat"
                    kawaiiName: KawaiiIcon.loopAll
                    size: 36
                }
                ThemedIcon {
                        systemName: "gearshape.fill"
                    size: 36
                }
                SymbolIcon {
                    symbol: "heart.fill"
                    color: gallery.theme.look.heartColor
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
                    }
                KawaiiEmptyStateDecoration {
                    }
            }
            Row {
                spacing: 12

                Item {
                    width: 100
                    height: 70

                    NeumorphismRaisedModifier {
                        anchors.fill: parent
                            }
                }
                Item {
                    width: 100
                    height: 70

                    NeumorphismPressedModifier {
                        anchors.fill: parent
                            }
                }
                Item {
                    width: 100
                    height: 70

                    KawaiiCardModifier {
                        anchors.fill: parent
                            }
                }
            }
            Row {
                spacing: 12

                PlatformTile {
                    platformColor: "#ff3b30"
                }
                PlatformChips {
                    width: 280
                    names: ["网易云", "酷我", "QQ音乐"]
                    selectedIndex: 1
                }
            }
            // The standalone online search, which no screen of the application opens.
            OnlineSearchView {
                width: parent.width
                height: 300
                theme: gallery.theme
            }
        }
    }

    // The floating mini player's pieces and the theme-styled player's cover and backdrop.
    Column {
        x: 1210
        y: 16
        width: 250
        spacing: 14

        Row {
            spacing: 12

            MiniPlayerDisc {
                progress: gallery.progress
                isPlaying: true
                spinning: true
            }
            MiniPlayerDisc {
                progress: 1
                isPlaying: false
                enlarged: true
            }
            MiniPlayerDisc {
                progress: 0
                isLoading: true
                source: "qrc:/Lyrabox/resources/appicon/AppIcon22.svg"
            }
        }
        Row {
            spacing: 10

            ControlFanBadge {
                symbol: "location.fill"
                label: "定位"
            }
            ControlFanBadge {
                symbol: "playpause.fill"
                label: "播放/暂停"
                highlighted: true
            }
            ControlFanBadge {
                symbol: "heart.fill"
                label: "取消喜欢"
                tinted: true
            }
        }
        Row {
            spacing: 10

            ThemedCassetteCover {
                size: 100
            }
            ThemedCassetteCover {
                size: 100
                source: "qrc:/Lyrabox/resources/appicon/AppIcon22.svg"
            }
        }
        ThemedWashBackground {
            width: 240
            height: 160
        }
    }

    // The rest of the list and page pieces: the first column would run past the window.
    Column {
        x: 1610
        y: 16
        width: 380
        spacing: 16

        ThemedNavigationBar {
            width: parent.width
            title: "歌单"
            showsBack: true
        }
        ThemedTextField {
            width: parent.width
            placeholder: "输入歌单名称"
        }
        Row {
            spacing: 16

            ThemedSwitch {
                text: "启用"
                checked: true
            }
            ThemedSwitch {
                checked: false
            }
            ThemedComboBox {
                model: ["浅色", "深色", "跟随系统"]
            }
        }
        ThemedSlider {
            width: parent.width
            value: 0.4
        }
        EmptyStateView {
            width: parent.width
            title: "没有歌单"
            systemImage: "music.note.list"
            description: "点击右上角创建新歌单"
        }
        LoadingStateView {
            width: parent.width
            implicitHeight: 120
            text: "正在读取音乐文件夹… 12 / 300"
        }
        EqualizerStatusRow {
            width: parent.width
            isEnabled: false
            isEngineRunning: false
        }
        EqualizerStatusRow {
            width: parent.width
            isEnabled: true
            isEngineRunning: true
            presetName: "流行"
        }
        EqualizerStatusRow {
            width: parent.width
            isEnabled: true
            isEngineRunning: false
            presetName: "摇滚"
        }
        Row {
            spacing: 12

            AlbumCard {
                name: "叶惠美"
                artist: "周杰伦"
                coverSize: 100
            }
            Column {
                spacing: 8

                Row {
                    spacing: 8

                    SoundWaveIndicator {
                        width: 40
                        height: 40
                        isAnimating: false
                    }
                    PlayingIndicator {
                        width: 40
                        height: 40
                        isAnimating: false
                    }
                    RhythmBarsOverlay {
                        width: 40
                        height: 40
                        levels: [0.2, 0.5, 0.8, 0.4, 0.6, 0.3, 0.7, 0.5]
                    }
                }
                PlayShuffleButtons {
                    width: 220
                }
            }
        }
        ArtistRow {
            width: parent.width
            name: "周杰伦"
            songCount: 12
        }
        ThemedArtistRow {
            width: parent.width
            name: "周杰伦"
            albumCount: 3
            songCount: 12
        }
        SelectionBar {
            width: parent.width
            allSelected: false
            hasSelection: true
            countText: "已选 2 首"
        }
        Row {
            spacing: 8

            CapsuleBadge {
                text: "重要"
                symbol: "bell.fill"
                fill: gallery.theme.look.destructiveColor
            }
            CapsuleBadge {
                text: "最新"
                fill: gallery.theme.look.successColor
            }
            ThemedToast {
                text: "已喜欢"
                shown: true
            }
        }
        PopupActionButton {
            width: parent.width
            filled: true
            text: "知道了"
        }
        PopupActionButton {
            width: parent.width
            symbol: "clock"
            text: "稍后提醒"
        }
        ThemedSheet {
            title: "新建歌单"
            leadingText: "取消"
            trailingText: "创建"
        }
        ThemedAlert {
            title: "删除歌单"
            message: "确定删除“通勤”吗？此操作不可撤销。"
        }
        ThemedSectionHeader {
            width: parent.width
            title: "WebDAV 服务器"
        }
        ThemedProgressBar {
            width: parent.width
            progress: gallery.progress
            onProgressRequested: fraction => gallery.progress = fraction
        }
    }

    // The stand-alone play queue, which no screen of the window places, over the test's queue of
    // the shared player.
    QueueView {
        objectName: "standaloneQueue"
        x: 1210
        y: 520
        width: 380
        height: 360
        theme: gallery.theme
    }

    Row {
        objectName: "probeStrip"
        x: 16
        y: 892
        spacing: 24

        ThemedText {
            objectName: "mainTextProbe"
            text: "主文字"
            font.pixelSize: 40
            font.weight: Font.Bold
        }
        ThemedArtworkModifier {
            objectName: "artworkProbe"
            width: 60
            height: 60

            Rectangle {
                anchors.fill: parent
                color: gallery.theme.look.successColor
            }
        }
        // Shown at their own implicit sizes: no width given.
        ThemedSegmentedPicker {
            objectName: "implicitPicker"
            options: ["全部", "已下载"]
            selection: "全部"
        }
        ThemedSettingsSection {
            objectName: "implicitSection"
            title: "播放"

            ThemedSettingsItem {
                objectName: "implicitSettingsRow"
                icon: "timer"
                iconColor: gallery.theme.look.successColor
                title: "睡眠定时"
                subtitle: "30 分钟"
            }
        }
    }
}
