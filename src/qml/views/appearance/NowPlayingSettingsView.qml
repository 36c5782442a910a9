pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Lyrabox

// "播放界面 - <主题>": how the now-playing screen looks under the active theme. The classic and
// neumorphism themes offer the motion and cover sections, the pink theme its cassette; every theme
// has the background section and the lyrics section. Every control writes through ThemeService at
// once; there is no save step. A picked picture opens the cropper over the whole window, and only
// its "完成" stores it. Pushed from the settings tab, or shown in a sheet of the now-playing screen.
Item {
    id: page

    required property appTheme theme
    ThemeScope.theme: page.theme
    // Position in the theme order: classic, neumorphism, kawaiiPink.
    readonly property int themeIndex: page.theme.isClassic ? 0 : (page.theme.isKawaiiPink ? 2 : 1)
    readonly property var themeChoice: ThemeManager.themeChoices[page.themeIndex]
    readonly property string themeName: page.themeChoice?.displayName ?? ""

    NowPlayingSettingsViewModel {
        id: settings
    }

    ThemedBackground {
        anchors.fill: parent
        theme: page.theme
    }
    ThemedNavigationBar {
        id: bar
        width: parent.width
        theme: page.theme
        title: "播放界面 - " + page.themeName
        showsBack: page.StackView.view !== null
        onBackRequested: page.StackView.view.pop()
    }
    Flickable {
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentHeight: content.implicitHeight + 40
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: content
            x: 16
            y: 16
            width: Math.min(parent.width - 32, 688)
            spacing: page.theme.look.space.extraWide

            AppearanceSection {
                width: parent.width
                theme: page.theme

                AppearanceRow {
                    theme: page.theme

                    Row {
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: page.theme.look.space.small
                        SymbolIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            symbol: page.themeChoice?.icon ?? ""
                            size: 17
                            color: page.theme.look.accentSymbolColor
                        }
                        Text {
                            objectName: "currentThemeText"
                            text: "当前主题: " + page.themeName
                            font.pixelSize: page.theme.look.text.callout
                            color: page.theme.secondaryTextColor
                        }
                    }
                }
            }

            CassetteSettingsSection {
                visible: page.theme.isKawaiiPink
                width: parent.width
                theme: page.theme
                settings: settings
            }

            AppearanceSection {
                visible: !page.theme.isKawaiiPink
                width: parent.width
                theme: page.theme
                title: "动效"

                SwitchRow {
                    objectName: "soundWaveRow"
                    theme: page.theme
                    title: "声波动效"
                    checked: ThemeService.showSoundWaveRing
                    onToggled: checked => ThemeService.setSoundWaveRing(checked)
                }
                AppearanceRow {
                    objectName: "dancingEmojiRow"
                    theme: page.theme
                    tappable: true
                    onTapped: emojiSheet.open()

                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "跳动表情"
                        font.pixelSize: page.theme.look.text.callout
                        color: page.theme.primaryTextColor
                    }
                    Item {
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        width: 28
                        height: 28
                        RoundedPicture {
                            anchors.fill: parent
                            visible: settings.showsCustomFigure
                            source: ThemeService.customDancingImageSource
                            radius: page.theme.look.corner.small
                        }
                        Text {
                            anchors.centerIn: parent
                            visible: !settings.showsCustomFigure
                            text: ThemeService.dancingEmoji
                            font.pixelSize: page.theme.look.text.title2
                        }
                    }
                }
            }

            AppearanceSection {
                visible: !page.theme.isKawaiiPink
                width: parent.width
                theme: page.theme
                title: "封面"

                ValueSliderRow {
                    objectName: "coverRadius"
                    theme: page.theme
                    title: "封面圆角"
                    valueText: settings.cornerRadiusText
                    from: ThemeService.albumCoverCornerRadiusRange.minimum
                    to: ThemeService.albumCoverCornerRadiusRange.maximum
                    value: ThemeService.albumCoverCornerRadius
                    onMoved: value => ThemeService.setAlbumCoverCornerRadius(value)

                    middle: Row {
                        spacing: page.theme.look.space.medium
                        ThemedButton {
                            objectName: "squareCoverButton"
                            theme: page.theme
                            text: "方形"
                            highlighted: ThemeService.albumCoverCornerRadius === 0
                            onClicked: ThemeService.setSquareAlbumCover()
                        }
                        ThemedButton {
                            objectName: "circleCoverButton"
                            theme: page.theme
                            text: "圆形"
                            highlighted: ThemeService.albumCoverCornerRadius === 50
                            onClicked: ThemeService.setCircleAlbumCover()
                        }
                    }
                }
            }

            BackgroundSettingsSection {
                width: parent.width
                theme: page.theme
                settings: settings
                onColorPickerRequested: colorSheet.open()
                onPhotoPickerRequested: photoPicker.open()
                onFilePickerRequested: filePicker.open()
            }

            AppearanceSection {
                visible: page.theme.isClassic
                width: parent.width
                theme: page.theme
                title: "主题特点"

                FeatureList {
                    theme: page.theme
                    tint: page.theme.secondaryTextColor
                    features: [["跟随系统深浅色", "circle.lefthalf.filled"], ["简约风格", "square.on.square"]]
                }
            }
            AppearanceSection {
                visible: page.theme.isKawaiiPink
                width: parent.width
                theme: page.theme
                title: "主题特点"
                footer: "粉粉主题充满可爱元素，适合喜欢卡哇伊风格的你 💕"

                FeatureList {
                    theme: page.theme
                    tint: page.theme.look.accentSymbolColor
                    features: [["渐变粉色背景", "paintbrush.fill"], ["超大圆角 (28pt)", "square.on.square"],
                        ["卡通装饰贴纸", "star.fill"], ["粉色图标", "heart.fill"]]
                }
            }

            AppearanceSection {
                width: parent.width
                theme: page.theme
                title: "歌词"
                footer: "双击歌词可跳转到该位置播放"

                ChoiceRow {
                    objectName: "lyricAnimation"
                    theme: page.theme
                    title: "歌词动画"
                    choices: ThemeService.lyricAnimationStyleChoices
                    currentIndex: ThemeService.lyricAnimationStyle
                    onActivated: index => ThemeService.setLyricAnimationStyle(ThemeService.lyricAnimationStyleChoices[index].value)
                }
                ChoiceRow {
                    objectName: "lyricsAlignment"
                    theme: page.theme
                    title: "对齐方式"
                    choices: ThemeService.lyricsAlignmentChoices
                    currentIndex: ThemeService.lyricsAlignment
                    onActivated: index => ThemeService.setLyricsAlignment(ThemeService.lyricsAlignmentChoices[index].value)
                }
                ValueSliderRow {
                    objectName: "lyricsFontSize"
                    theme: page.theme
                    title: "字体大小"
                    valueText: settings.lyricsFontSizeText
                    from: ThemeService.lyricsFontSizeRange.minimum
                    to: ThemeService.lyricsFontSizeRange.maximum
                    stepSize: 1
                    value: ThemeService.lyricsFontSize
                    onMoved: value => ThemeService.setLyricsFontSize(value)
                }
                SwitchRow {
                    objectName: "lyricsBlurRow"
                    theme: page.theme
                    title: "距离模糊效果"
                    checked: ThemeService.lyricsBlurEnabled
                    onToggled: checked => ThemeService.setLyricsBlurEnabled(checked)
                }
            }
        }
    }

    EmojiPickerView {
        id: emojiSheet
        objectName: "emojiSheet"
        theme: page.theme
        settings: settings
    }
    BackgroundColorPickerView {
        id: colorSheet
        objectName: "backgroundColorSheet"
        theme: page.theme
        settings: settings
    }
    BackgroundImagePicker {
        id: photoPicker
        onImageSelected: file => page.crop(file)
    }
    BackgroundImageFilePicker {
        id: filePicker
        onImageSelected: file => page.crop(file)
    }

    // Each pick opens a new cropper for that file, even for the same file twice.
    function crop(file: url): void {
        (cropperComponent.createObject(page, { source: file, parent: page.Overlay.overlay }) as ImageCropperView).open();
    }

    Component {
        id: cropperComponent
        ImageCropperView {}
    }
}
