pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Lyrabox

// "更多选项": the output device line (a menu of the desktop's outputs; the choice moves what plays
// at once), the equalizer line, while the song has timed lyrics the lyric timing line, and the
// now-playing look. The other lines close this sheet and ask for their own sheet, which the screen
// opens a moment later.
NowPlayingSheet {
    id: sheet

    required property NowPlayingViewModel viewModel

    signal lyricsOffsetRequested()
    signal equalizerRequested()
    signal settingsRequested()

    preferredHeight: 400

    component OptionButton: SheetRow {
        id: option

        property string symbol
        property string title
        property string subtitle

        Layout.fillWidth: true
        implicitHeight: 60

        contentItem: RowLayout {
            spacing: ThemeScope.theme.look.space.large

            Rectangle {
                implicitWidth: 36
                implicitHeight: 36
                radius: ThemeScope.theme.look.corner.medium
                color: ThemeScope.theme.look.stageRowColor

                SymbolIcon {
                    anchors.centerIn: parent
                    symbol: option.symbol
                    size: 18
                    color: ThemeScope.theme.look.stageTextColor
                }
            }
            Column {
                Layout.fillWidth: true
                spacing: ThemeScope.theme.look.space.hairline

                Text { text: option.title; color: ThemeScope.theme.look.stageTextColor; font.pixelSize: ThemeScope.theme.look.text.callout }
                Text { text: option.subtitle; color: ThemeScope.theme.look.stageSecondaryTextColor; font.pixelSize: ThemeScope.theme.look.text.caption }
            }
            SymbolIcon {
                symbol: "chevron.right"
                size: 12
                color: ThemeScope.theme.look.stageSecondaryTextColor
            }
        }
    }

    body: Component {
        // Sized by the sheet (anchors here would be overruled by that size): the insets are the
        // card's own margins.
        ColumnLayout {
            spacing: 0

            Text {
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: ThemeScope.theme.look.space.wide
                Layout.bottomMargin: ThemeScope.theme.look.space.large
                text: "更多选项"
                color: ThemeScope.theme.look.stageTextColor
                font.pixelSize: ThemeScope.theme.look.text.body
                font.weight: Font.DemiBold
            }

            Rectangle {
                Layout.fillWidth: true
                Layout.leftMargin: ThemeScope.theme.look.space.large
                Layout.rightMargin: ThemeScope.theme.look.space.large
                implicitHeight: options.implicitHeight
                radius: ThemeScope.theme.look.corner.card
                color: ThemeScope.theme.look.stageRowColor

                ColumnLayout {
                    id: options

                    anchors.left: parent.left
                    anchors.right: parent.right
                    spacing: 0

                    OptionButton {
                        id: outputOption

                        objectName: "outputDeviceOption"
                        symbol: "airplayaudio"
                        title: "播放设备"
                        subtitle: "选择输出设备"
                        onClicked: {
                            outputs.refresh();
                            outputMenu.popup(outputOption, 16, outputOption.height);
                        }

                        AudioOutputListModel {
                            id: outputs
                        }
                        ThemedMenu {
                            id: outputMenu

                            objectName: "outputDeviceMenu"
                            stageLook: true

                            Instantiator {
                                model: outputs
                                delegate: ThemedMenuItem {
                                    required property int index
                                    required property string name
                                    required property string detail
                                    required property bool isChosen

                                    objectName: "outputDevice" + index
                                    text: detail.length > 0 ? name + "（" + detail + "）" : name
                                    checkable: true
                                    checked: isChosen
                                    onTriggered: outputs.choose(index)
                                }
                                onObjectAdded: (index, object) => outputMenu.insertItem(index, object)
                                onObjectRemoved: (index, object) => outputMenu.removeItem(object)
                            }
                        }
                    }
                    Rectangle {
                        Layout.fillWidth: true
                        implicitHeight: 1
                        color: ThemeScope.theme.look.stagePressedRowColor
                    }
                    OptionButton {
                        objectName: "equalizerOption"
                        symbol: "slider.vertical.3"
                        title: "均衡器"
                        subtitle: sheet.viewModel.equalizerSubtitle
                        onClicked: sheet.equalizerRequested()
                    }
                    Rectangle {
                        Layout.fillWidth: true
                        implicitHeight: 1
                        visible: sheet.viewModel.hasTimedLyrics
                        color: ThemeScope.theme.look.stagePressedRowColor
                    }
                    OptionButton {
                        objectName: "lyricsOffsetOption"
                        visible: sheet.viewModel.hasTimedLyrics
                        symbol: "clock.arrow.2.circlepath"
                        title: "歌词时间调整"
                        subtitle: sheet.viewModel.lyricsOffsetText
                        onClicked: sheet.lyricsOffsetRequested()
                    }
                    Rectangle {
                        Layout.fillWidth: true
                        implicitHeight: 1
                        color: ThemeScope.theme.look.stagePressedRowColor
                    }
                    OptionButton {
                        objectName: "nowPlayingSettingsOption"
                        symbol: "gearshape"
                        title: "播放界面设置"
                        subtitle: "自定义播放界面"
                        onClicked: sheet.settingsRequested()
                    }
                }
            }

            Item { Layout.fillHeight: true }
        }
    }
}
