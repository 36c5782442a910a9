pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Lyrabox

// What a list shows while its rows are still being read: a turning indicator in the accent colour
// and a line saying what is being read, centred in the space offered.
Item {
    id: loading

    property appTheme theme: ThemeScope.theme
    required property string text

    implicitWidth: 300
    implicitHeight: Math.max(200, column.implicitHeight + 32)

    Column {
        id: column
        anchors.centerIn: parent
        width: Math.min(loading.width - 32, 360)
        spacing: loading.theme.look.space.large

        BusyIndicator {
            anchors.horizontalCenter: parent.horizontalCenter
            running: loading.visible
            palette.dark: ThemeService.accentColor
        }
        ThemedText {
            objectName: "loadingStateText"
            width: parent.width
            tone: ThemedText.Tone.Secondary
            text: loading.text
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font.pixelSize: loading.theme.look.text.subheadline
        }
    }
}
