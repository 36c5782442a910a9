pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Lyrabox

// "跳动表情": the dancing figure bouncing with the player's levels, the user's own picture
// (import, use, delete) and the 25 emoji. Every tap goes to ThemeService at once.
ThemedSheet {
    id: sheet

    required property NowPlayingSettingsViewModel settings

    title: "跳动表情"
    trailingText: "完成"
    heightShare: 0.85
    onTrailingClicked: sheet.close()

    Connections {
        target: ThemeService
        function onPictureRefused(message: string): void {
            refusal.text = message;
        }
    }

    Flickable {
        anchors.fill: parent
        contentHeight: column.implicitHeight + 40
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: column
            x: 16
            y: 16
            width: parent.width - 32
            spacing: sheet.theme.look.space.extraWide

            Rectangle {
                width: parent.width
                height: previewColumn.implicitHeight + 32
                radius: sheet.theme.look.corner.card
                color: sheet.theme.look.segmentedTrack.fillColor

                Column {
                    id: previewColumn
                    anchors.centerIn: parent
                    spacing: sheet.theme.look.space.medium
                    Text {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: "预览效果"
                        font.pixelSize: sheet.theme.look.text.body
                        font.weight: Font.DemiBold
                        color: sheet.theme.secondaryTextColor
                    }
                    Item {
                        id: figure
                        objectName: "dancingFigure"
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: 80
                        height: 80
                        scale: sheet.settings.figureScale
                        rotation: sheet.settings.figureRotation
                        transform: Translate { y: sheet.settings.figureOffsetY }
                        Behavior on scale { SpringAnimation { spring: 20; damping: 0.3; mass: 1 } }
                        Behavior on rotation { SpringAnimation { spring: 20; damping: 0.3; mass: 1 } }

                        RoundedPicture {
                            anchors.centerIn: parent
                            width: 50
                            height: 50
                            visible: sheet.settings.showsCustomFigure
                            source: ThemeService.customDancingImageSource
                            radius: sheet.theme.look.corner.medium
                        }
                        Text {
                            anchors.centerIn: parent
                            visible: !sheet.settings.showsCustomFigure
                            text: ThemeService.dancingEmoji
                            font.pixelSize: 48 // glyph: the dancing emoji as the preview shows it
                        }
                    }
                    Text {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: "当前表情会随节拍跳动"
                        font.pixelSize: sheet.theme.look.text.caption
                        color: sheet.theme.secondaryTextColor
                    }
                }
            }

            Column {
                width: parent.width
                spacing: sheet.theme.look.space.medium
                Text {
                    text: "自定义图片"
                    font.pixelSize: sheet.theme.look.text.body
                    font.weight: Font.DemiBold
                    color: sheet.theme.primaryTextColor
                }
                Row {
                    spacing: sheet.theme.look.space.medium
                    component Tile: Column {
                        id: tile
                        property string caption
                        property color captionColor
                        property color fill
                        property color stroke: "transparent"
                        default property alias inner: square.data
                        signal tapped()
                        spacing: ThemeScope.theme.look.space.small
                        Rectangle {
                            id: square
                            width: 50
                            height: 50
                            radius: ThemeScope.theme.look.corner.card
                            color: tile.fill
                            border.width: 2
                            border.color: tile.stroke
                            MouseArea {
                                anchors.fill: parent
                                cursorShape: Qt.PointingHandCursor
                                onClicked: tile.tapped()
                            }
                        }
                        Text {
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: tile.caption
                            font.pixelSize: ThemeScope.theme.look.text.caption
                            color: tile.captionColor
                        }
                    }
                    Tile {
                        objectName: "importFigureTile"
                        caption: "导入"
                        captionColor: sheet.theme.secondaryTextColor
                        fill: sheet.theme.look.segmentedTrack.fillColor
                        onTapped: figurePicker.open()
                        SymbolIcon {
                            anchors.centerIn: parent
                            symbol: "photo.badge.plus"
                            size: 22
                            color: sheet.theme.look.userAccentSymbolColor
                        }
                    }
                    Tile {
                        objectName: "customFigureTile"
                        visible: String(ThemeService.customDancingImageSource).length > 0
                        caption: "自定义"
                        captionColor: ThemeService.useCustomImage ? sheet.theme.look.userAccentTextColor : sheet.theme.secondaryTextColor
                        fill: ThemeService.useCustomImage ? ColorOpacity.scaled(ThemeService.accentColor, 0.2) : sheet.theme.look.segmentedTrack.fillColor
                        stroke: ThemeService.useCustomImage ? sheet.theme.look.userAccentSymbolColor : "transparent"
                        onTapped: ThemeService.useStoredCustomDancingImage()
                        RoundedPicture {
                            anchors.centerIn: parent
                            width: 40
                            height: 40
                            radius: sheet.theme.look.corner.compact
                            source: ThemeService.customDancingImageSource
                        }
                    }
                    Tile {
                        objectName: "deleteFigureTile"
                        visible: String(ThemeService.customDancingImageSource).length > 0
                        caption: "删除"
                        captionColor: sheet.theme.look.destructiveColor
                        fill: ColorOpacity.scaled(sheet.theme.look.destructiveColor, 0.1)
                        onTapped: ThemeService.clearCustomDancingImage()
                        SymbolIcon {
                            anchors.centerIn: parent
                            symbol: "trash"
                            size: 22
                            color: sheet.theme.look.destructiveColor
                        }
                    }
                }
                Text {
                    id: refusal
                    objectName: "figureRefusalText"
                    visible: text.length > 0
                    width: parent.width
                    wrapMode: Text.Wrap
                    font.pixelSize: sheet.theme.look.text.footnote
                    color: sheet.theme.look.destructiveColor
                }
            }

            Column {
                width: parent.width
                spacing: sheet.theme.look.space.medium
                Text {
                    text: "选择表情"
                    font.pixelSize: sheet.theme.look.text.body
                    font.weight: Font.DemiBold
                    color: sheet.theme.primaryTextColor
                }
                Grid {
                    id: grid
                    width: parent.width
                    columns: Math.max(1, Math.floor((width + 12) / (50 + 12)))
                    spacing: sheet.theme.look.space.medium
                    Repeater {
                        model: ThemeService.emojiOptions
                        Rectangle {
                            id: emojiTile
                            required property string modelData
                            readonly property bool isSelected: !ThemeService.useCustomImage && ThemeService.dancingEmoji === emojiTile.modelData
                            objectName: "emojiTile_" + emojiTile.modelData
                            width: 50
                            height: 50
                            radius: sheet.theme.look.corner.card
                            color: emojiTile.isSelected ? ColorOpacity.scaled(ThemeService.accentColor, 0.2) : sheet.theme.look.segmentedTrack.fillColor
                            border.width: 2
                            border.color: emojiTile.isSelected ? sheet.theme.look.userAccentSymbolColor : "transparent"
                            Text {
                                anchors.centerIn: parent
                                text: emojiTile.modelData
                                font.pixelSize: 28 // glyph: an emoji to pick, sized to its tile
                            }
                            MouseArea {
                                anchors.fill: parent
                                cursorShape: Qt.PointingHandCursor
                                onClicked: ThemeService.setDancingEmoji(emojiTile.modelData)
                            }
                        }
                    }
                }
            }
        }
    }

    BackgroundImagePicker {
        id: figurePicker
        dialogName: "figurePickerDialog"
        onImageSelected: file => {
            refusal.text = "";
            ThemeService.setCustomDancingImageFile(file);
        }
    }
}
