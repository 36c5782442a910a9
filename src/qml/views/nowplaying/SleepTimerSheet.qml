pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lyrabox

// "定时关闭": the presets, a custom hours-and-minutes time on two wheels, and the time left. A
// choice (re)starts the sleep timer, which outlives this sheet; "关闭" cancels it.
NowPlayingSheet {
    id: sheet

    readonly property var presetOptions: [0, 15, 30, 45, 60, 90, 120]
    readonly property int minutes: SleepTimerService.minutes
    readonly property bool isCustomTime: minutes > 0 && presetOptions.indexOf(minutes) < 0

    function choose(value: int) {
        SleepTimerService.start(value);
        sheet.close();
    }

    preferredHeight: Math.min(parent ? parent.height * 0.75 : 600, 620)

    body: Component {
        ColumnLayout {
            anchors.fill: parent
            spacing: 0

            SheetHeader {
                Layout.fillWidth: true
                title: "定时关闭"
                onTrailingClicked: sheet.close()
            }

            Flickable {
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                contentHeight: options.implicitHeight
                boundsBehavior: Flickable.StopAtBounds

                Column {
                    id: options

                    width: parent.width

                    SectionTitle { text: "快捷选项" }

                    Repeater {
                        model: sheet.presetOptions

                        SheetRow {
                            id: option

                            required property int modelData
                            objectName: "sleepOption" + modelData
                            width: options.width
                            onClicked: sheet.choose(modelData)

                            contentItem: RowLayout {
                                Text {
                                    Layout.fillWidth: true
                                    text: SleepTimerService.formatMinutes(option.modelData)
                                    color: ThemeScope.theme.look.stageTextColor
                                    font.pixelSize: ThemeScope.theme.look.text.callout
                                }
                                SymbolIcon {
                                    visible: sheet.minutes === option.modelData && !sheet.isCustomTime
                                    symbol: "checkmark"
                                    size: 16
                                    color: ThemeScope.theme.look.stageLinkColor
                                }
                            }
                        }
                    }

                    SectionTitle { text: "自定义时间" }
                    SheetRow {
                        objectName: "customSleepTimeRow"
                        width: options.width
                        onClicked: customPicker.open()

                        contentItem: RowLayout {
                            Text {
                                Layout.fillWidth: true
                                text: "设置自定义时间"
                                color: ThemeScope.theme.look.stageTextColor
                                font.pixelSize: ThemeScope.theme.look.text.callout
                            }
                            Text {
                                visible: sheet.isCustomTime
                                text: SleepTimerService.formatMinutes(sheet.minutes)
                                color: ThemeScope.theme.look.stageSecondaryTextColor
                                font.pixelSize: ThemeScope.theme.look.text.subheadline
                            }
                            SymbolIcon {
                                symbol: sheet.isCustomTime ? "checkmark" : "chevron.right"
                                size: sheet.isCustomTime ? 16 : 12
                                color: sheet.isCustomTime ? ThemeScope.theme.look.stageLinkColor : ThemeScope.theme.look.stageSecondaryTextColor
                            }
                        }
                    }
                    Row {
                        visible: sheet.minutes >= 1
                        padding: ThemeScope.theme.look.space.large
                        spacing: ThemeScope.theme.look.space.small

                        SymbolIcon {
                            symbol: "moon.fill"
                            size: 16
                            color: ThemeScope.theme.look.stageAccentColor
                        }
                        Text {
                            objectName: "sleepTimerStatus"
                            text: "将在 " + SleepTimerService.formatMinutes(sheet.minutes) + " 后停止播放"
                                  + (SleepTimerService.remainingText.length > 0 ? "（剩余 " + SleepTimerService.remainingText + "）" : "")
                            color: ThemeScope.theme.look.stageSecondaryTextColor
                            font.pixelSize: ThemeScope.theme.look.text.notice
                        }
                    }
                }
            }
        }
    }

    component SectionTitle: Text {
        leftPadding: ThemeScope.theme.look.space.large
        topPadding: ThemeScope.theme.look.space.large
        bottomPadding: ThemeScope.theme.look.space.compact
        color: ThemeScope.theme.look.stageSecondaryTextColor
        font.pixelSize: ThemeScope.theme.look.text.footnote
    }

    NowPlayingSheet {
        id: customPicker

        property int hours: 0
        property int minutes: 30

        objectName: "customTimePicker"
        parent: sheet.parent
        preferredHeight: 300

        body: Component {
            ColumnLayout {
                anchors.fill: parent
                spacing: ThemeScope.theme.look.space.medium

                SheetHeader {
                    Layout.fillWidth: true
                    title: ""
                    leadingText: "取消"
                    trailingText: "确定"
                    trailingEnabled: customPicker.hours > 0 || customPicker.minutes > 0
                    onLeadingClicked: customPicker.close()
                    onTrailingClicked: {
                        const total = customPicker.hours * 60 + customPicker.minutes;
                        customPicker.close();
                        if (total > 0)
                            sheet.choose(total);
                        else
                            sheet.close();
                    }
                }
                Text {
                    Layout.alignment: Qt.AlignHCenter
                    text: "设置定时关闭时间"
                    color: ThemeScope.theme.look.stageTextColor
                    font.pixelSize: ThemeScope.theme.look.text.body
                    font.weight: Font.DemiBold
                }
                RowLayout {
                    Layout.alignment: Qt.AlignHCenter
                    spacing: ThemeScope.theme.look.space.small

                    Tumbler {
                        objectName: "hoursTumbler"
                        implicitWidth: 80
                        implicitHeight: 110
                        model: 24
                        currentIndex: customPicker.hours
                        onCurrentIndexChanged: customPicker.hours = currentIndex
                        palette.windowText: ThemeScope.theme.look.stageTextColor
                    }
                    Text { text: "小时"; color: ThemeScope.theme.look.stageSecondaryTextColor }
                    Tumbler {
                        objectName: "minutesTumbler"
                        implicitWidth: 80
                        implicitHeight: 110
                        model: 60
                        currentIndex: customPicker.minutes
                        onCurrentIndexChanged: customPicker.minutes = currentIndex
                        palette.windowText: ThemeScope.theme.look.stageTextColor
                    }
                    Text { text: "分钟"; color: ThemeScope.theme.look.stageSecondaryTextColor }
                }
                Text {
                    Layout.alignment: Qt.AlignHCenter
                    visible: customPicker.hours > 0 || customPicker.minutes > 0
                    text: "共 " + (customPicker.hours * 60 + customPicker.minutes) + " 分钟"
                    color: ThemeScope.theme.look.stageSecondaryTextColor
                    font.pixelSize: ThemeScope.theme.look.text.subheadline
                }
                Item { Layout.fillHeight: true }
                Button {
                    Layout.alignment: Qt.AlignHCenter
                    Layout.bottomMargin: ThemeScope.theme.look.space.medium
                    flat: true
                    text: "重置为 0"
                    palette.buttonText: ThemeScope.theme.look.destructiveColor
                    onClicked: {
                        customPicker.hours = 0;
                        customPicker.minutes = 0;
                    }
                }
            }
        }
    }
}
