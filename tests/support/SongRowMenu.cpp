/*
 * Works a song row's right-click menu through ScreenDriver: it right-clicks the row, opens the
 * playlist submenu for AddToPlaylist and checks that the submenu lies beside its entry, then
 * clicks the chosen entry by object name. songIdOf finds a row's song by searching depth first
 * through its items.
 */
#include "SongRowMenu.h"

#include "ScreenDriver.h"

#include <QQuickItem>
#include <QTest>

namespace {

// Scene coordinates let items in different menus be compared.
QRectF sceneRect(const QQuickItem *item)
{
    return item->mapRectToScene(item->boundingRect());
}

} // namespace

bool SongRowMenu::opensBesideItsEntry(ScreenDriver &driver, const QString &entry)
{
    QQuickItem *opened = nullptr;
    // The entry is looked up again on every poll, until it exists and has stopped moving.
    if (!QTest::qWaitFor([&] { return (opened = driver.item(entry)) && driver.waitUntilStill(opened); })) {
        qWarning("the submenu entry %s never settled", qPrintable(entry));
        return false;
    }
    // Called only after the submenu entry was clicked, so it is expected to be found.
    const QRectF parentEntry = sceneRect(driver.item(QStringLiteral("playlistSubmenuItem")));
    const QRectF shown = sceneRect(opened);
    // Side by side, at most the menus' one point of overlap apart.
    if (shown.left() < parentEntry.right() - 1 && shown.right() > parentEntry.left() + 1) {
        qWarning("the submenu (%g to %g) opens over its entry (%g to %g)", shown.left(), shown.right(),
                 parentEntry.left(), parentEntry.right());
        return false;
    }
    return true;
}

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
        // The entry's name is the prefix followed by the playlist's name: Road gives
        // playlistMenuItem_Road.
        entry = QStringLiteral("playlistMenuItem_") + playlist;
        if (!opensBesideItsEntry(driver, entry))
            return false;
        break;
    }
    if (!driver.click(entry)) {
        qWarning("no menu entry %s", qPrintable(entry));
        return false;
    }
    return true;
}

// Checks the row itself first, then each child's subtree in order, and returns the first non-empty
// id. A null row gives an empty id.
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
