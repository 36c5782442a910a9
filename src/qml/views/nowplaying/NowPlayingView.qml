import QtQuick
import Lyrabox

// The full-screen now-playing screen, opened by the mini player above every tab. Its screen is
// still to come; closing it sets the container's showNowPlaying back to false.
Item {
    id: nowPlaying

    property appTheme theme: ThemeManager.currentTheme
    // Asked by the screen's own close control.
    signal dismissRequested()
}
