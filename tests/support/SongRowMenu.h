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

    // False, with the step that failed printed, when the menu or an entry never showed. The
    // playlist is the name to pick for AddToPlaylist.
    static bool choose(ScreenDriver &driver, QQuickItem *row, Action action, const QString &playlist = {});
    // The id of the song a row shows: the row's songId or that of the first item inside it that
    // has one.
    static QString songIdOf(const QQuickItem *row);
};
