pragma ComponentBehavior: Bound
import QtQuick
import Qt5Compat.GraphicalEffects
import Lyrabox

// The player's full-screen background, chosen by the now-playing background setting of the current
// theme: the cover blurred, the theme colour plain or as a wash, the user's colour or picture, or
// black.
Item {
    id: background

    required property appTheme theme
    ThemeScope.theme: background.theme
    property url coverSource
    property bool usesGradientTile: false
    property bool hasSong: false

    readonly property int style: ThemeService.nowPlayingBackgroundStyle
    readonly property real o: ThemeService.nowPlayingBackgroundOpacity

    Rectangle {
        anchors.fill: parent
        color: background.theme.look.veilColor
    }

    // blur: the cover, or the purple-blue wash of an imported song without one, blurred by 60.
    // Blurred that much the picture holds no detail a quarter of the screen's resolution cannot
    // carry: it is blurred at a quarter of the size (radius 15) and drawn four times as large,
    // which costs a sixteenth of the work, and the result is kept until the cover changes rather
    // than blurred again at every frame.
    Item {
        id: blurred

        readonly property real shrink: 4

        width: parent.width / shrink
        height: parent.height / shrink
        scale: shrink
        transformOrigin: Item.TopLeft
        visible: background.style === NowPlayingBackgroundStyle.Blur && background.hasSong

        Item {
            id: coverLayer

            anchors.fill: parent
            visible: false

            Image {
                id: cover

                objectName: "nowPlayingBlurredCover"
                anchors.fill: parent
                source: background.style === NowPlayingBackgroundStyle.Blur ? background.coverSource : ""
                fillMode: Image.PreserveAspectCrop
                asynchronous: true
                sourceSize.width: 256
                sourceSize.height: 256
            }
            Rectangle {
                anchors.fill: parent
                visible: !(cover.status === Image.Ready && cover.implicitWidth > 0) && background.usesGradientTile
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: ColorOpacity.scaled(NamedColors.purple, 0.6) }
                    GradientStop { position: 0.5; color: ColorOpacity.scaled(background.theme.look.informationColor, 0.6) }
                    GradientStop { position: 1; color: background.theme.look.veilColor }
                }
            }
        }
        FastBlur {
            anchors.fill: parent
            source: coverLayer
            radius: 60 / blurred.shrink
            cached: true
        }
    }

    Rectangle {
        anchors.fill: parent
        visible: background.style === NowPlayingBackgroundStyle.Solid
        color: ColorOpacity.scaled(background.theme.primaryColor, background.o * 0.5)
    }

    Rectangle {
        id: wash

        anchors.fill: parent
        readonly property color base: background.style === NowPlayingBackgroundStyle.CustomColor
                                      ? ThemeService.customBackgroundColor : background.theme.primaryColor
        readonly property bool custom: background.style === NowPlayingBackgroundStyle.CustomColor
        visible: background.style === NowPlayingBackgroundStyle.Gradient || custom
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: ColorOpacity.scaled(wash.base, wash.custom ? 0.7 : background.o) }
            GradientStop { position: 0.5; color: ColorOpacity.scaled(wash.base, wash.custom ? 0.4 : background.o * 0.5) }
            GradientStop { position: 1; color: background.theme.look.veilColor }
        }
    }

    Image {
        id: customImage

        objectName: "nowPlayingCustomBackground"
        anchors.fill: parent
        visible: false
        source: background.style === NowPlayingBackgroundStyle.CustomImage ? ThemeService.customBackgroundImageSource : ""
        fillMode: Image.PreserveAspectCrop
        asynchronous: true
    }
    FastBlur {
        anchors.fill: parent
        visible: background.style === NowPlayingBackgroundStyle.CustomImage && (customImage.status === Image.Ready && customImage.implicitWidth > 0)
        source: customImage
        radius: ThemeService.customBackgroundBlur
        // The picture stands still: blurred once, not at every frame.
        cached: true
    }
}
