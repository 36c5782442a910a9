pragma ComponentBehavior: Bound
import QtQuick
import Qt5Compat.GraphicalEffects
import Lyrabox

// "背景": the now-playing background of the theme in use: its style, the darkening, and the rows
// of the custom colour or custom picture styles (preview, pickers, blur, clearing). It asks its
// screen to open the colour sheet and the two picture pickers.
AppearanceSection {
    id: section

    required property NowPlayingSettingsViewModel settings
    readonly property bool hasImage: String(ThemeService.customBackgroundImageSource).length > 0

    signal colorPickerRequested()
    signal photoPickerRequested()
    signal filePickerRequested()

    title: "背景"
    footer: "自定义背景会覆盖主题默认背景"

    ChoiceRow {
        objectName: "backgroundStyle"
        theme: section.theme
        title: "背景样式"
        choices: ThemeService.nowPlayingBackgroundStyleChoices
        currentIndex: ThemeService.nowPlayingBackgroundStyle
        onActivated: index => ThemeService.setNowPlayingBackgroundStyle(ThemeService.nowPlayingBackgroundStyleChoices[index].value)
    }
    ValueSliderRow {
        objectName: "backgroundOpacity"
        theme: section.theme
        title: "背景遮罩"
        valueText: section.settings.backgroundOpacityText
        from: ThemeService.nowPlayingBackgroundOpacityRange.minimum
        to: ThemeService.nowPlayingBackgroundOpacityRange.maximum
        value: ThemeService.nowPlayingBackgroundOpacity
        onMoved: value => ThemeService.setNowPlayingBackgroundOpacity(value)
    }
    AppearanceRow {
        objectName: "backgroundColorRow"
        visible: section.settings.showsColorRow
        theme: section.theme
        tappable: true
        onTapped: section.colorPickerRequested()

        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: "选择颜色"
            font.pixelSize: section.theme.look.text.callout
            color: section.theme.primaryTextColor
        }
        Rectangle {
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: 24
            height: 24
            radius: 12
            color: ThemeService.customBackgroundColor
        }
    }
    AppearanceRow {
        visible: section.settings.showsImageBlock && section.hasImage
        theme: section.theme
        implicitHeight: 260 + 16 + 24

        Item {
            id: card
            objectName: "backgroundPreviewCard"
            anchors.horizontalCenter: parent.horizontalCenter
            y: 8
            width: 140
            height: 260
            layer.enabled: true
            layer.effect: OpacityMask {
                maskSource: Rectangle {
                    width: card.width
                    height: card.height
                    radius: section.theme.look.corner.large
                }
            }

            Image {
                id: picture
                anchors.fill: parent
                source: ThemeService.customBackgroundImageSource
                fillMode: Image.PreserveAspectCrop
                visible: false
            }
            FastBlur {
                anchors.fill: parent
                source: picture
                radius: ThemeService.customBackgroundBlur * 0.6
            }
            Rectangle {
                anchors.fill: parent
                gradient: Gradient {
                    GradientStop { position: 0; color: ColorOpacity.scaled(section.theme.look.veilColor, 0.3 * ThemeService.nowPlayingBackgroundOpacity) }
                    GradientStop { position: 0.5; color: ColorOpacity.scaled(section.theme.look.veilColor, 0.5 * ThemeService.nowPlayingBackgroundOpacity) }
                    GradientStop { position: 1; color: ColorOpacity.scaled(section.theme.look.veilColor, 0.7 * ThemeService.nowPlayingBackgroundOpacity) }
                }
            }
            Column {
                anchors.centerIn: parent
                spacing: section.theme.look.space.small
                Rectangle {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 80
                    height: 80
                    radius: section.theme.look.corner.medium
                    color: ColorOpacity.scaled(section.theme.look.onAccentColor, 0.3)
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "预览效果"
                    font.pixelSize: section.theme.look.text.caption2
                    color: ColorOpacity.scaled(section.theme.look.onAccentColor, 0.8)
                }
            }
            Rectangle {
                anchors.fill: parent
                radius: section.theme.look.corner.large
                color: "transparent"
                border.width: 1
                border.color: ColorOpacity.scaled(section.theme.look.neutralColor, 0.3)
            }
        }
    }
    AppearanceRow {
        visible: section.settings.showsImageBlock
        theme: section.theme
        implicitHeight: 64

        Row {
            width: parent.width
            spacing: section.theme.look.space.medium
            ThemedButton {
                objectName: "photoPickerButton"
                theme: section.theme
                width: (parent.width - 12) / 2
                text: "相册"
                symbol: "photo.on.rectangle"
                onClicked: section.photoPickerRequested()
            }
            ThemedButton {
                objectName: "filePickerButton"
                theme: section.theme
                width: (parent.width - 12) / 2
                text: "文件"
                symbol: "folder"
                onClicked: section.filePickerRequested()
            }
        }
    }
    ValueSliderRow {
        objectName: "backgroundBlur"
        visible: section.settings.showsImageBlock && section.hasImage
        theme: section.theme
        title: "模糊度"
        valueText: section.settings.backgroundBlurText
        from: ThemeService.customBackgroundBlurRange.minimum
        to: ThemeService.customBackgroundBlurRange.maximum
        value: ThemeService.customBackgroundBlur
        onMoved: value => ThemeService.setCustomBackgroundBlur(value)
    }
    AppearanceRow {
        objectName: "clearBackgroundImageRow"
        visible: section.settings.showsImageBlock && section.hasImage
        theme: section.theme
        tappable: true
        onTapped: ThemeService.clearCustomBackgroundImage()

        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: "清除图片"
            font.pixelSize: section.theme.look.text.callout
            color: section.theme.look.destructiveColor
        }
    }
}
