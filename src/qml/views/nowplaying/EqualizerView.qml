pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lyrabox

// "均衡器": the switch with its status, the preset cards, the ten band sliders and the preamp.
// Every control writes the shared equalizer at once (which applies and saves); "完成" only closes.
Item {
    id: view

    required property appTheme theme
    ThemeScope.theme: view.theme
    readonly property color accent: ThemeService.accentColor
    // The accent where it writes or draws a mark (the switch's track, the bands' knobs and fills
    // among them), and what writes on it: the plain accent (a pale yellow, say) would be faint on
    // the sheet.
    readonly property color accentText: view.theme.look.userAccentTextColor
    readonly property color accentSymbol: view.theme.look.userAccentSymbolColor
    readonly property color writingOnAccent: view.theme.look.symbolOnUserAccentColor

    signal doneRequested()

    EqualizerViewModel {
        id: eqModel
    }
    readonly property var eq: eqModel.equalizer
    // The band a pointer holds, or none.
    property Item heldBand: null

    Rectangle {
        anchors.fill: parent
        radius: view.theme.look.corner.large
        color: view.theme.backgroundColor
    }

    SheetHeader {
        id: header

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.topMargin: view.theme.look.space.small
        title: "均衡器"
        titleColor: view.theme.primaryTextColor
        trailingColor: view.accentText
        onTrailingClicked: view.doneRequested()
    }

    component Card: Rectangle {
        radius: 12
        color: view.theme.surfaceColor
    }

    Flickable {
        id: scroller

        objectName: "equalizerScroller"
        anchors.top: header.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        // While a band is held the content may stand below its resting place (see the bands'
        // section): room is kept for it, or the sheet would pull it back under the pointer.
        contentHeight: view.heldBand ? Math.max(content.implicitHeight + 32, contentY + height)
                                     : content.implicitHeight + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: content

            x: 16
            y: 8
            width: scroller.width - 32
            spacing: view.theme.look.space.extraWide

            // Header: the switch and its status.
            ColumnLayout {
                Layout.fillWidth: true
                spacing: view.theme.look.space.medium

                Card {
                    Layout.fillWidth: true
                    implicitHeight: 68

                    RowLayout {
                        anchors.fill: parent
                        anchors.margins: view.theme.look.space.large

                        Column {
                            Layout.fillWidth: true
                            spacing: view.theme.look.space.tight

                            Text { text: "均衡器"; color: view.theme.primaryTextColor; font.pixelSize: view.theme.look.text.body; font.weight: Font.DemiBold }
                            Text {
                                objectName: "equalizerStatusLine"
                                text: eqModel.statusLine
                                color: view.theme.secondaryTextColor
                                font.pixelSize: view.theme.look.text.caption
                            }
                        }
                        ThemedSwitch {
                            objectName: "equalizerSwitch"
                            theme: view.theme
                            checked: view.eq.isEnabled
                            accent: view.accentSymbol
                            onToggled: view.eq.isEnabled = checked
                        }
                    }
                }

                Rectangle {
                    objectName: "equalizerHint"
                    Layout.fillWidth: true
                    visible: view.eq.isEnabled
                    implicitHeight: hint.implicitHeight + 16
                    radius: view.theme.look.corner.medium
                    color: eqModel.isTakingEffect ? ColorOpacity.scaled(view.theme.look.successColor, 0.1) : ColorOpacity.scaled(view.theme.look.warningColor, 0.1)

                    Row {
                        id: hint

                        x: 12
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: view.theme.look.space.small

                        SymbolIcon {
                            symbol: eqModel.isTakingEffect ? "checkmark.circle.fill" : "info.circle.fill"
                            size: 16
                            color: eqModel.isTakingEffect ? ThemeScope.theme.look.successColor : ThemeScope.theme.look.warningColor
                        }
                        Text {
                            objectName: "equalizerHintText"
                            text: eqModel.isTakingEffect ? "均衡器正在生效" : "请重新播放歌曲以应用均衡器效果"
                            color: eqModel.isTakingEffect ? ThemeScope.theme.look.successColor : ThemeScope.theme.look.warningColor
                            font.pixelSize: view.theme.look.text.caption
                        }
                    }
                }
            }

            // Presets.
            ColumnLayout {
                Layout.fillWidth: true
                spacing: view.theme.look.space.medium

                Text { text: "预设方案"; color: view.theme.secondaryTextColor; font.pixelSize: view.theme.look.text.body; font.weight: Font.DemiBold }

                GridLayout {
                    Layout.fillWidth: true
                    columns: 3
                    rowSpacing: view.theme.look.space.medium
                    columnSpacing: view.theme.look.space.snug

                    Repeater {
                        model: eqModel.presetCards

                        ScaleButton {
                            id: card

                            required property var modelData
                            readonly property bool isSelected: eqModel.currentPreset === modelData.preset
                            objectName: "presetCard" + modelData.preset
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                            onClicked: eqModel.selectPreset(modelData.preset)

                            contentItem: Rectangle {
                                implicitHeight: 72
                                radius: view.theme.look.corner.card
                                color: card.isSelected ? view.accent : Qt.darker(view.theme.surfaceColor, 1.05)

                                Column {
                                    anchors.centerIn: parent
                                    spacing: view.theme.look.space.small

                                    SymbolIcon {
                                        anchors.horizontalCenter: parent.horizontalCenter
                                        symbol: card.modelData.icon
                                        size: 22
                                        color: card.isSelected ? view.writingOnAccent : view.accentSymbol
                                    }
                                    Text {
                                        anchors.horizontalCenter: parent.horizontalCenter
                                        text: card.modelData.name
                                        color: card.isSelected ? view.writingOnAccent : view.theme.primaryTextColor
                                        font.pixelSize: view.theme.look.text.caption
                                        font.weight: card.isSelected ? Font.DemiBold : Font.Normal
                                    }
                                }
                            }
                        }
                    }
                }

                RowLayout {
                    Layout.fillWidth: true
                    Layout.topMargin: view.theme.look.space.small
                    visible: eqModel.isCustom

                    SymbolIcon { symbol: "slider.horizontal.3"; size: 16; color: view.accentSymbol }
                    Text { Layout.fillWidth: true; text: "当前为自定义设置"; color: view.theme.secondaryTextColor; font.pixelSize: view.theme.look.text.caption }
                    Button {
                        objectName: "equalizerResetButton"
                        flat: true
                        text: "重置"
                        font.pixelSize: view.theme.look.text.caption
                        palette.buttonText: view.accentText
                        onClicked: eqModel.reset()
                    }
                }
            }

            // Bands.
            ColumnLayout {
                // Where the layout last put the section.
                property real laidOutAt: 0

                Layout.fillWidth: true
                visible: view.eq.isEnabled
                spacing: view.theme.look.space.large
                // The first change of a band brings up the custom row above the bands while the
                // band is still held: the scroll position moves with the section, so the band stays
                // under the pointer and a drag keeps to the distance the pointer went.
                onYChanged: {
                    if (view.heldBand)
                        scroller.contentY += y - laidOutAt;
                    laidOutAt = y;
                }

                RowLayout {
                    Layout.fillWidth: true

                    Text { text: "频段调节"; color: view.theme.secondaryTextColor; font.pixelSize: view.theme.look.text.body; font.weight: Font.DemiBold }
                    Item { Layout.fillWidth: true }
                    Text { text: eqModel.presetDescription; color: view.theme.secondaryTextColor; font.pixelSize: view.theme.look.text.caption; elide: Text.ElideRight }
                }

                Card {
                    Layout.fillWidth: true
                    implicitHeight: 200 + 32

                    Row {
                        id: bars

                        anchors.fill: parent
                        anchors.margins: view.theme.look.space.large

                        Repeater {
                            model: Math.min(view.eq.bands.length, 10)

                            EqualizerBandSlider {
                                id: slider

                                required property int index
                                objectName: "bandSlider" + index
                                width: bars.width / 10
                                height: bars.height
                                gain: view.eq.bands[index] ?? 0
                                frequency: view.eq.frequencyLabels[index] ?? ""
                                accentColor: view.accentSymbol
                                accentTextColor: view.accentText
                                viewModel: eqModel
                                onPointerAt: (y, areaHeight) => eqModel.setBandAt(index, y, areaHeight)
                                onHeldChanged: {
                                    if (held) {
                                        view.heldBand = slider;
                                    } else if (view.heldBand === slider) {
                                        view.heldBand = null;
                                        // Where nothing scrolls, the content comes back into place.
                                        scroller.returnToBounds();
                                    }
                                }
                            }
                        }
                    }
                }
            }

            // Preamp.
            ColumnLayout {
                Layout.fillWidth: true
                visible: view.eq.isEnabled
                spacing: view.theme.look.space.medium

                RowLayout {
                    Layout.fillWidth: true

                    Text { text: "前级增益"; color: view.theme.secondaryTextColor; font.pixelSize: view.theme.look.text.body; font.weight: Font.DemiBold }
                    Item { Layout.fillWidth: true }
                    Text {
                        objectName: "preampValueText"
                        text: eqModel.preampText
                        color: view.theme.secondaryTextColor
                        font.pixelSize: view.theme.look.text.caption
                        font.family: "monospace"
                    }
                }
                Card {
                    Layout.fillWidth: true
                    implicitHeight: 56

                    RowLayout {
                        anchors.fill: parent
                        anchors.margins: view.theme.look.space.large
                        spacing: view.theme.look.space.medium

                        Text { text: eqModel.gainText(view.eq.gainRange.minimum); color: view.theme.secondaryTextColor; font.pixelSize: view.theme.look.text.caption2 }
                        ThemedSlider {
                            objectName: "preampSlider"
                            theme: view.theme
                            Layout.fillWidth: true
                            from: view.eq.gainRange.minimum
                            to: view.eq.gainRange.maximum
                            stepSize: 0.5
                            snapMode: Slider.SnapAlways
                            value: view.eq.preampGain
                            accent: view.accentSymbol
                            onMoved: {
                                view.eq.preampGain = value;
                                value = Qt.binding(() => view.eq.preampGain);
                            }
                        }
                        Text { text: eqModel.gainText(view.eq.gainRange.maximum); color: view.theme.secondaryTextColor; font.pixelSize: view.theme.look.text.caption2 }
                    }
                }
                Text {
                    Layout.fillWidth: true
                    text: "调整整体音量增益，避免失真请保持在合适范围"
                    color: view.theme.secondaryTextColor
                    font.pixelSize: view.theme.look.text.caption
                    wrapMode: Text.Wrap
                }
            }
        }
    }
}
