pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Lyrabox

// "播放设置": the quality asked for when an online song starts. A click on an option stores it at
// once; the stored option carries the mark.
Item {
    id: page

    required property appTheme theme

    ThemeScope.theme: page.theme
    PlaybackSettingsViewModel {
        id: playback
    }

    ThemedBackground {
        anchors.fill: parent
    }
    ThemedNavigationBar {
        id: bar
        width: parent.width
        title: "播放设置"
        showsBack: true
        onBackRequested: page.StackView.view.pop()
    }

    Column {
        anchors.top: bar.bottom
        anchors.topMargin: page.theme.look.space.small
        x: 16
        width: parent.width - 32
        spacing: page.theme.look.space.small

        ThemedSettingsSection {
            objectName: "audioQualitySection"
            width: parent.width
            title: "音质"

            Repeater {
                model: playback.optionLabels

                SettingsChoiceRow {
                    required property int index
                    required property string modelData

                    objectName: "audioQualityOption_" + index
                    title: modelData
                    selected: playback.selectedIndex === index
                    onClicked: playback.choose(index)
                }
            }
        }
        ThemedText {
            x: 4
            width: parent.width - 8
            tone: ThemedText.Tone.Secondary
            wrapMode: Text.Wrap
            text: "更高音质需要更多流量和存储空间"
            font.pixelSize: page.theme.look.text.caption
        }
    }
}
