#pragma once

#include <QString>

class QQuickItem;
class ScreenDriver;

// Drives a library song row's right-click menu the way a user does: a right click on the row,
// then a click on 喜欢, on 添加到歌单 and the playlist in its submenu, or on 下一首播放. The same
// menu serves the library, search, album and cloud lists.
class SongRowMenu
{
public:
    enum class Action { Like, AddToPlaylist, PlayNext };

    // Right-clicks the row of that name (looked up when it is clicked: a list may have made its
    // rows again) and picks the action; false, with the step that failed printed, when the row,
    // the menu or an entry never showed. The playlist is the name to pick for AddToPlaylist.
    static bool choose(ScreenDriver &driver, const QString &rowName, Action action, const QString &playlist = {});
    // The id of the song a row shows: the row's songId or that of the first item inside it that
    // has one.
    static QString songIdOf(const QQuickItem *row);
    // Whether the submenu that shows the entry lies beside the 添加到歌单 entry that opened it,
    // not over it (printed when it does not).
    static bool opensBesideItsEntry(ScreenDriver &driver, const QString &entry);
};
