pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Lyrabox

// "应用图标": the four icons in two columns; a tap asks for that icon (the window's icon changes,
// and the selection follows once the switch is done). "完成" only closes the sheet.
ThemedSheet {
    id: sheet

    title: "应用图标"
    trailingText: "完成"
    heightShare: 0.75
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

            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "选择你喜欢的应用图标"
                font.pixelSize: sheet.theme.look.text.subheadline
                color: sheet.theme.secondaryTextColor
            }
            Grid {
                id: grid
                columns: 2
                width: parent.width
                rowSpacing: sheet.theme.look.space.wide

                Repeater {
                    model: AppIconService.icons

                    Item {
                        id: tile
                        required property appearanceChoice modelData
                        readonly property bool isSelected: AppIconService.currentIconName === tile.modelData.rawValue

                        objectName: "appIconTile_" + tile.modelData.displayName
                        width: grid.width / 2
                        height: 100 + 12 + 20

                        Rectangle {
                            id: square
                            objectName: "appIconTileSquare"
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: 100
                            height: 100
                            radius: sheet.theme.look.corner.panel
                            color: sheet.theme.look.segmentedTrack.fillColor
                            border.width: tile.isSelected ? 3 : 0
                            // Outlined and named in the accent's readable forms: the plain accent
                            // (a pale yellow) would be faint on the sheet.
                            border.color: sheet.theme.look.userAccentSymbolColor

                            AppIconPreview {
                                anchors.centerIn: parent
                                width: 70
                                height: 70
                                radius: 15
                                iconName: tile.modelData.rawValue
                            }
                            Rectangle {
                                visible: tile.isSelected
                                x: parent.width / 2 + 38 - width / 2
                                y: parent.height / 2 - 38 - height / 2
                                width: 24
                                height: 24
                                radius: 12
                                color: sheet.theme.look.onAccentColor
                                SymbolIcon {
                                    anchors.centerIn: parent
                                    symbol: "checkmark.circle.fill"
                                    size: 24
                                    color: ThemeService.accentColor
                                }
                            }
                        }
                        Text {
                            objectName: "appIconTileName"
                            anchors.horizontalCenter: parent.horizontalCenter
                            anchors.bottom: parent.bottom
                            text: tile.modelData.displayName
                            font.pixelSize: sheet.theme.look.text.subheadline
                            font.weight: tile.isSelected ? Font.DemiBold : Font.Normal
                            color: tile.isSelected ? sheet.theme.look.userAccentTextColor
                                                   : sheet.theme.primaryTextColor
                        }
                        MouseArea {
                            anchors.fill: parent
                            cursorShape: Qt.PointingHandCursor
                            onClicked: AppIconService.setAppIcon(tile.modelData.rawValue)
                        }
                    }
                }
            }
        }
    }
}
