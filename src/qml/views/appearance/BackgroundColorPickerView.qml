pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Qt5Compat.GraphicalEffects
import Lyrabox

// "选择背景颜色": the now-playing gradient in the current theme's custom colour over a grid of
// twelve named colours. A tap changes only the colour (never the style); "完成" only closes.
ThemedSheet {
    id: sheet

    required property NowPlayingSettingsViewModel settings

    title: "选择背景颜色"
    trailingText: "完成"
    heightShare: 0.8
    onTrailingClicked: sheet.close()

    Flickable {
        anchors.fill: parent
        contentHeight: column.implicitHeight + 40
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: column
            x: 16
            y: 16
            width: parent.width - 32
            spacing: sheet.theme.look.space.extraWide

            Item {
                id: preview
                objectName: "backgroundColorPreview"
                width: parent.width
                height: 200
                layer.enabled: true
                layer.effect: OpacityMask {
                    maskSource: Rectangle {
                        width: preview.width
                        height: preview.height
                        radius: sheet.theme.look.corner.large
                    }
                }
                LinearGradient {
                    anchors.fill: parent
                    start: Qt.point(0, 0)
                    end: Qt.point(width, height)
                    gradient: Gradient {
                        GradientStop { position: 0; color: ColorOpacity.scaled(ThemeService.customBackgroundColor, 0.7) }
                        GradientStop { position: 0.5; color: ColorOpacity.scaled(ThemeService.customBackgroundColor, 0.4) }
                        GradientStop { position: 1; color: sheet.theme.look.veilColor }
                    }
                }
                Column {
                    anchors.centerIn: parent
                    spacing: sheet.theme.look.space.small
                    Rectangle {
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: 100
                        height: 100
                        radius: sheet.theme.look.corner.card
                        color: ColorOpacity.scaled(sheet.theme.look.onAccentColor, 0.2)
                        SymbolIcon {
                            anchors.centerIn: parent
                            symbol: "music.note"
                            size: 40
                            color: sheet.theme.look.onAccentColor
                        }
                    }
                    Text {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: "预览效果"
                        font.pixelSize: sheet.theme.look.text.body
                        font.weight: Font.DemiBold
                        color: sheet.theme.look.onAccentColor
                    }
                }
            }
            Grid {
                id: grid
                width: parent.width
                columns: 4
                rowSpacing: sheet.theme.look.space.large
                Repeater {
                    model: sheet.settings.backgroundColorPresets
                    Item {
                        id: cell
                        required property accentPreset modelData
                        readonly property bool isSelected: sheet.settings.isSameColor(ThemeService.customBackgroundColor, cell.modelData.color)
                        objectName: "backgroundColor_" + cell.modelData.name
                        width: grid.width / 4
                        height: 50 + 6 + 16
                        Rectangle {
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: 50
                            height: 50
                            radius: 25
                            color: cell.modelData.color
                            border.width: cell.isSelected ? 3 : 0
                            border.color: sheet.theme.look.onAccentColor
                            SymbolIcon {
                                anchors.centerIn: parent
                                visible: cell.isSelected
                                symbol: "checkmark"
                                size: 17
                                color: sheet.theme.look.onAccentColor
                            }
                        }
                        Text {
                            anchors.horizontalCenter: parent.horizontalCenter
                            anchors.bottom: parent.bottom
                            text: cell.modelData.name
                            font.pixelSize: sheet.theme.look.text.caption
                            color: cell.isSelected ? cell.modelData.color : sheet.theme.secondaryTextColor
                        }
                        MouseArea {
                            anchors.fill: parent
                            cursorShape: Qt.PointingHandCursor
                            onClicked: ThemeService.setCustomBackgroundColor(cell.modelData.color)
                        }
                    }
                }
            }
        }
    }
}
