import QtQuick
import Lyrabox

// The playlists tab. Its screen is still to come; until then a plain page under the tab's title.
Item {
    id: page

    property appTheme theme: ThemeManager.currentTheme

    ThemedText {
        theme: page.theme
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.margins: 20
        text: "歌单"
        font.pixelSize: 30
        font.bold: true
    }
}
