pragma ComponentBehavior: Bound
import QtQuick
import Qt5Compat.GraphicalEffects
import Lyrabox

// The selected cassette with the playing song's cover placed in it as the pink theme's
// now-playing screen places it: a 200-point picture, a cover of 200 × scale × 0.87 points moved by
// 200 × the offsets, on a 180 × 240 card that clips what reaches past it.
Item {
    id: preview

    implicitWidth: 180
    implicitHeight: 240

    NowPlayingViewModel {
        id: playing
    }
    readonly property var placement: ThemeService.currentCassetteConfig
    readonly property bool coverOnly: ThemeService.selectedCassetteStyle === CassetteStyle.None

    Item {
        id: card
        objectName: "cassettePreviewCard"
        anchors.centerIn: parent
        width: 180
        height: 240
        layer.enabled: true
        layer.effect: OpacityMask {
            maskSource: Rectangle {
                width: card.width
                height: card.height
                radius: ThemeScope.theme.look.corner.panel
            }
        }

        LinearGradient {
            anchors.fill: parent
            start: Qt.point(0, 0)
            end: Qt.point(width, height)
            gradient: Gradient {
                GradientStop { position: 0; color: ColorOpacity.scaled(ThemeScope.theme.primaryColor, 0.2) }
                GradientStop { position: 1; color: ColorOpacity.scaled(NamedColors.purple, 0.15) }
            }
        }
        Image {
            id: cassette
            anchors.centerIn: parent
            visible: !preview.coverOnly
            width: 200
            fillMode: Image.PreserveAspectFit
            source: playing.cassetteSource
            sourceSize.width: 400
        }
        NowPlayingCover {
            objectName: "cassettePreviewCover"
            anchors.centerIn: parent
            anchors.horizontalCenterOffset: 200 * preview.placement.offsetX
            anchors.verticalCenterOffset: 200 * preview.placement.offsetY
            size: 200 * preview.placement.scale * 0.87
            cornerRadius: preview.coverOnly ? 12 : 4
            source: playing.coverSource
            placeholderColor: ColorOpacity.scaled(ThemeScope.theme.look.onAccentColor, 0.9)
            hasSong: playing.hasSong
        }
    }
    Rectangle {
        anchors.centerIn: parent
        width: 180
        height: 240
        radius: ThemeScope.theme.look.corner.panel
        color: "transparent"
        border.width: 1
        border.color: ColorOpacity.scaled(ThemeScope.theme.look.neutralColor, 0.3)
    }
}
