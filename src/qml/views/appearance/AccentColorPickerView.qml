pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Lyrabox

// "强调色": a small mock-up of the application in the current accent colour over a grid of the
// eleven presets. A tap applies the preset at once; "完成" only closes the sheet. Text and symbols
// take the accent's readable forms, as the application's own do.
ThemedSheet {
    id: sheet

    title: "强调色"
    trailingText: "完成"
    heightShare: 0.8
    onTrailingClicked: sheet.close()

    Flickable {
        anchors.fill: parent
        contentHeight: column.implicitHeight + 56
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: column
            x: 16
            y: 16
            width: parent.width - 32
            spacing: sheet.theme.look.space.extraWide

            Column {
                width: parent.width
                spacing: sheet.theme.look.space.large

                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "预览效果"
                    font.pixelSize: sheet.theme.look.text.body
                    font.weight: Font.DemiBold
                    color: sheet.theme.secondaryTextColor
                }
                Rectangle {
                    objectName: "accentMockup"
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: mockRow.implicitWidth + 32
                    height: mockRow.implicitHeight + 32
                    radius: sheet.theme.look.corner.card
                    color: sheet.theme.look.segmentedTrack.fillColor

                    Row {
                        id: mockRow
                        anchors.centerIn: parent
                        spacing: sheet.theme.look.space.wide

                        Column {
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: sheet.theme.look.space.small
                            SymbolIcon {
                                anchors.horizontalCenter: parent.horizontalCenter
                                symbol: "music.note.house.fill"
                                size: 22
                                color: sheet.theme.look.userAccentSymbolColor
                            }
                            Text {
                                text: "资料库"
                                font.pixelSize: sheet.theme.look.text.caption
                                color: sheet.theme.look.userAccentTextColor
                            }
                        }
                        Row {
                            anchors.verticalCenter: parent.verticalCenter
                            height: 20
                            spacing: sheet.theme.look.space.hairline
                            Repeater {
                                // New heights on every change of the accent colour.
                                model: ThemeService.accentColorName.length >= 0 ? 7 : 0
                                Rectangle {
                                    anchors.bottom: parent.bottom
                                    width: 3
                                    radius: 1.5
                                    height: 6 + Math.floor(Math.random() * 11)
                                    color: ThemeService.accentColor
                                }
                            }
                        }
                        Rectangle {
                            objectName: "accentMockupPlay"
                            width: 44
                            height: 44
                            radius: 22
                            color: ThemeService.accentColor
                            SymbolIcon {
                                anchors.centerIn: parent
                                symbol: "play.fill"
                                size: 17
                                color: sheet.theme.look.symbolOnUserAccentColor
                            }
                        }
                    }
                }
            }
            Rectangle {
                width: parent.width
                height: 1
                color: ColorOpacity.scaled(sheet.theme.secondaryTextColor, 0.3)
            }
            Text {
                text: "选择强调色"
                font.pixelSize: sheet.theme.look.text.body
                font.weight: Font.DemiBold
                color: sheet.theme.primaryTextColor
            }
            Grid {
                id: grid
                // As many cells of 60 to 80 points, 16 apart, as fit across.
                columns: Math.max(1, Math.floor((width + 16) / (60 + 16)))
                width: parent.width
                columnSpacing: sheet.theme.look.space.large
                rowSpacing: sheet.theme.look.space.large

                Repeater {
                    model: ThemeService.presetColors

                    Item {
                        id: cell
                        required property accentPreset modelData
                        required property int index
                        readonly property bool isSelected: ThemeService.accentColorName === cell.modelData.name

                        objectName: "accentPreset_" + cell.modelData.name
                        width: Math.min(80, (grid.width - (grid.columns - 1) * 16) / grid.columns)
                        height: 50 + 8 + 16

                        Rectangle {
                            objectName: "accentPresetDisc"
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: 50
                            height: 50
                            radius: 25
                            color: cell.modelData.color
                            border.width: cell.isSelected ? 3 : 0
                            border.color: sheet.theme.look.onAccentColor

                            // Only the chosen cell shows it, and its colour is the accent.
                            SymbolIcon {
                                anchors.centerIn: parent
                                visible: cell.isSelected
                                symbol: "checkmark"
                                size: 17
                                color: sheet.theme.look.symbolOnUserAccentColor
                            }
                        }
                        Text {
                            anchors.horizontalCenter: parent.horizontalCenter
                            anchors.bottom: parent.bottom
                            text: cell.modelData.name
                            font.pixelSize: sheet.theme.look.text.caption
                            color: cell.isSelected ? sheet.theme.look.userAccentTextColor
                                                   : sheet.theme.secondaryTextColor
                        }
                        MouseArea {
                            anchors.fill: parent
                            cursorShape: Qt.PointingHandCursor
                            onClicked: ThemeService.setPresetColor(cell.index)
                        }
                    }
                }
            }
        }
    }
}
