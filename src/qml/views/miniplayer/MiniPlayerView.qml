import QtQuick
import Lyrabox

// The mini player, floating above every tab while a song is current. Its screen is still to come:
// a tap on its disc asks for the now-playing screen, and its locate action posts
// NotificationCenter.postMiniPlayerLocateCurrentSong().
Item {
    id: miniPlayer

    property appTheme theme: ThemeManager.currentTheme

    signal nowPlayingRequested()
}
