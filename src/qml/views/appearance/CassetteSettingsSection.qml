pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Lyrabox

// "磁带样式": the live preview, one card per cassette style, and, for every style but the cover
// alone, the size and offsets of the cover with a reset to the style's own placement.
AppearanceSection {
    id: section

    required property NowPlayingSettingsViewModel settings
    readonly property var placement: ThemeService.currentCassetteConfig

    title: "磁带样式"

    AppearanceRow {
        theme: section.theme
        implicitHeight: 240 + 24
        CassettePreviewView {
            anchors.centerIn: parent
        }
    }
    AppearanceRow {
        theme: section.theme
        implicitHeight: cards.implicitHeight + 24

        Flow {
            id: cards
            objectName: "cassetteStyleCards"
            width: parent.width
            spacing: section.theme.look.space.medium

            Repeater {
            model: ThemeService.cassetteStyleChoices

            delegate: Item {
                id: styleCard
                required property appearanceChoice modelData
                readonly property bool isSelected: ThemeService.selectedCassetteStyle === styleCard.modelData.value

                objectName: "cassetteCard_" + styleCard.modelData.rawValue
                width: 90
                height: 70 + 8 + 20 + 8

                Rectangle {
                    id: pictureArea
                    y: 4
                    width: 90
                    height: 70
                    radius: section.theme.look.corner.card
                    color: section.theme.surfaceColor
                    border.width: 3
                    border.color: styleCard.isSelected ? section.theme.look.accentSymbolColor : "transparent"

                    Image {
                        anchors.centerIn: parent
                        visible: styleCard.modelData.imageName.length > 0
                        width: 80
                        height: 60
                        fillMode: Image.PreserveAspectFit
                        source: visible ? "qrc:/Lyrabox/resources/cassette/" + styleCard.modelData.imageName + ".svg" : ""
                    }
                    Rectangle {
                        anchors.centerIn: parent
                        visible: styleCard.modelData.imageName.length === 0
                        width: 80
                        height: 60
                        radius: section.theme.look.corner.medium
                        color: ColorOpacity.scaled(section.theme.primaryColor, 0.2)
                        Rectangle {
                            anchors.centerIn: parent
                            width: 40
                            height: 40
                            radius: section.theme.look.corner.compact
                            color: ColorOpacity.scaled(section.theme.primaryColor, 0.4)
                        }
                    }
                }
                Text {
                    anchors.top: pictureArea.bottom
                    anchors.topMargin: section.theme.look.space.small
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: styleCard.modelData.displayName
                    font.pixelSize: section.theme.look.text.caption
                    color: styleCard.isSelected ? section.theme.look.accentTextColor : section.theme.primaryTextColor
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: ThemeService.setCassetteStyle(styleCard.modelData.value)
                }
            }
            }
        }
    }
    CassetteAdjustRow {
        objectName: "cassetteScale"
        visible: section.settings.showsCassetteAdjustments
        theme: section.theme
        settings: section.settings
        title: "封面大小"
        value: section.placement.scale
        displayValue: section.settings.cassetteScaleText
        from: ThemeService.cassetteScaleRange.minimum
        to: ThemeService.cassetteScaleRange.maximum
        onUpdated: value => ThemeService.setCassetteScale(value)
    }
    CassetteAdjustRow {
        objectName: "cassetteOffsetX"
        visible: section.settings.showsCassetteAdjustments
        theme: section.theme
        settings: section.settings
        title: "水平偏移"
        value: section.placement.offsetX
        displayValue: section.settings.cassetteOffsetXText
        from: ThemeService.cassetteOffsetRange.minimum
        to: ThemeService.cassetteOffsetRange.maximum
        onUpdated: value => ThemeService.setCassetteOffsetX(value)
    }
    CassetteAdjustRow {
        objectName: "cassetteOffsetY"
        visible: section.settings.showsCassetteAdjustments
        theme: section.theme
        settings: section.settings
        title: "垂直偏移"
        value: section.placement.offsetY
        displayValue: section.settings.cassetteOffsetYText
        from: ThemeService.cassetteOffsetRange.minimum
        to: ThemeService.cassetteOffsetRange.maximum
        onUpdated: value => ThemeService.setCassetteOffsetY(value)
    }
    AppearanceRow {
        objectName: "resetCassetteRow"
        visible: section.settings.showsCassetteAdjustments
        theme: section.theme
        tappable: true
        onTapped: ThemeService.resetCurrentCassetteConfig()

        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: "重置为默认"
            font.pixelSize: section.theme.look.text.callout
            color: section.theme.look.destructiveColor
        }
    }
}
