pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lyrabox

// "歌词时间调整": the current song's lyric offset, stepped by the buttons or the slider and written
// to the offset store at every change, so the lyrics behind the sheet follow at once.
NowPlayingSheet {
    id: sheet

    required property string songId
    required property string songTitle
    property int currentOffset: 0

    function setOffset(value: int) {
        currentOffset = value;
        LyricsOffsetEditor.store(songId, value);
    }

    onAboutToShow: currentOffset = LyricsOffsetEditor.offsetOf(songId)
    preferredHeight: Math.min(parent ? parent.height * 0.6 : 520, 520)

    body: Component {
        ColumnLayout {
            anchors.fill: parent
            spacing: ThemeScope.theme.look.space.large

            SheetHeader {
                Layout.fillWidth: true
                title: "歌词时间调整"
                onTrailingClicked: sheet.close()
            }
            Column {
                Layout.alignment: Qt.AlignHCenter
                spacing: ThemeScope.theme.look.space.tight

                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: sheet.songTitle
                    color: ThemeScope.theme.look.stageTextColor
                    font.pixelSize: ThemeScope.theme.look.text.body
                    font.weight: Font.DemiBold
                    elide: Text.ElideRight
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "调整歌词与音乐的同步"
                    color: ThemeScope.theme.look.stageSecondaryTextColor
                    font.pixelSize: ThemeScope.theme.look.text.caption
                }
            }
            Column {
                Layout.alignment: Qt.AlignHCenter
                spacing: ThemeScope.theme.look.space.small

                Text {
                    objectName: "offsetReadout"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: LyricsOffsetEditor.formatOffset(sheet.currentOffset)
                    color: ThemeScope.theme.look.stageLinkColor
                    font.pixelSize: ThemeScope.theme.look.text.display
                    font.bold: true
                }
                Text {
                    objectName: "offsetDescription"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: LyricsOffsetEditor.describe(sheet.currentOffset)
                    color: ThemeScope.theme.look.stageSecondaryTextColor
                    font.pixelSize: ThemeScope.theme.look.text.caption
                }
            }
            Row {
                Layout.alignment: Qt.AlignHCenter
                spacing: ThemeScope.theme.look.space.snug

                Repeater {
                    model: [[-1000, "-1s"], [-500, "-0.5s"], [-100, "-0.1s"], [100, "+0.1s"], [500, "+0.5s"], [1000, "+1s"]]

                    Button {
                        required property var modelData
                        objectName: "offsetStep" + modelData[1]
                        implicitWidth: 50
                        implicitHeight: 36
                        text: modelData[1]
                        font.pixelSize: ThemeScope.theme.look.text.caption
                        font.weight: Font.Medium
                        palette.buttonText: ThemeScope.theme.look.stageTextColor
                        background: Rectangle { radius: 8; color: ThemeScope.theme.look.stageRowColor }
                        onClicked: sheet.setOffset(sheet.currentOffset + modelData[0])
                    }
                }
            }
            Column {
                Layout.fillWidth: true
                Layout.leftMargin: ThemeScope.theme.look.space.large
                Layout.rightMargin: ThemeScope.theme.look.space.large
                spacing: ThemeScope.theme.look.space.small

                ThemedSlider {
                    objectName: "offsetSlider"
                    accent: ThemeScope.theme.look.stageAccentColor
                    grooveColor: ThemeScope.theme.look.stageHandleColor
                    width: parent.width
                    from: -5000
                    to: 5000
                    stepSize: 100
                    snapMode: Slider.SnapAlways
                    value: sheet.currentOffset
                    onMoved: {
                        sheet.setOffset(Math.trunc(value));
                        value = Qt.binding(() => sheet.currentOffset);
                    }
                }
                Item {
                    width: parent.width
                    height: 14

                    Text { anchors.left: parent.left; text: "-5s"; color: ThemeScope.theme.look.stageSecondaryTextColor; font.pixelSize: ThemeScope.theme.look.text.caption2 }
                    Text { anchors.right: parent.right; text: "+5s"; color: ThemeScope.theme.look.stageSecondaryTextColor; font.pixelSize: ThemeScope.theme.look.text.caption2 }
                }
            }
            Item { Layout.fillHeight: true }
            Button {
                objectName: "offsetResetButton"
                Layout.alignment: Qt.AlignHCenter
                Layout.bottomMargin: ThemeScope.theme.look.space.medium
                flat: true
                text: "重置为 0"
                palette.buttonText: ThemeScope.theme.look.destructiveColor
                onClicked: {
                    sheet.currentOffset = 0;
                    LyricsOffsetEditor.reset(sheet.songId);
                }
            }
        }
    }
}
