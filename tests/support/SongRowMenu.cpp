#include "SongRowMenu.h"

#include "ScreenDriver.h"

#include <QQuickItem>
#include <QTest>

bool SongRowMenu::choose(ScreenDriver &driver, const QString &rowName, Action action, const QString &playlist)
{
    if (!driver.click(rowName, Qt::RightButton)) {
        qWarning("the row %s could not be right-clicked", qPrintable(rowName));
        return false;
    }
    QString entry;
    switch (action) {
    case Action::Like:
        entry = QStringLiteral("favoriteMenuItem");
        break;
    case Action::PlayNext:
        entry = QStringLiteral("playNextMenuItem");
        break;
    case Action::AddToPlaylist:
        if (!driver.click(QStringLiteral("playlistSubmenuItem"))) {
            qWarning("no 添加到歌单 entry");
            return false;
        }
        entry = QStringLiteral("playlistMenuItem_") + playlist;
        break;
    }
    if (!driver.click(entry)) {
        qWarning("no menu entry %s", qPrintable(entry));
        return false;
    }
    return true;
}

QString SongRowMenu::songIdOf(const QQuickItem *row)
{
    if (!row)
        return {};
    if (const QString id = row->property("songId").toString(); !id.isEmpty())
        return id;
    for (const QQuickItem *child : row->childItems()) {
        if (const QString id = songIdOf(child); !id.isEmpty())
            return id;
    }
    return {};
}
