#include "support/ImportedLibraryFixture.h"
#include "support/PointerReach.h"
#include "support/ScreenDriver.h"
#include "support/ScreenPixels.h"
#include "support/ScreenTestApp.h"
#include "support/ThemeRows.h"

#include "platform/AppPaths.h"
#include "services/library/PlaylistService.h"
#include "services/player/AudioPlayerService.h"
#include "viewmodels/nowplaying/NowPlayingViewModel.h"
#include "viewmodels/root/ContentViewModel.h"
#include "viewmodels/root/LyraboxViewModel.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

Q_IMPORT_QML_PLUGIN(LyraboxPlugin)

using namespace Qt::Literals::StringLiterals;

// Every control a user sees answers a real pointer: on every tab page, pushed page, now-playing
// page and sheet of each theme, each visible and enabled button, slider, switch, field, mouse or
// tap area is at least 16 × 16 px and a press at its centre goes to it (the window's own hit test,
// tests/support/PointerReach.h). All findings of a theme are reported together.
class TestPointerReach : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyControlAnswersAPress_data();
    void everyControlAnswersAPress();

private:
    QQuickItem *item(const QString &objectName) const { return m_driver->item(objectName); }
    void click(const QString &objectName) { QVERIFY2(m_driver->click(objectName), qPrintable(objectName)); }
    ContentViewModel *tabs() const;
    // Looks at every control on screen (only inside the pop-ups while one is open) and keeps a line
    // for each that a pointer cannot use, marked with where.
    void sweep(const QString &where);
    // The page of the stack has stopped sliding; then the sweep.
    void sweepPage(const QString &stackName, const QString &where);
    void back(const QString &stackName);
    // Opens the pop-up with the click, sweeps it and closes it with Esc.
    void sweepPopup(const QString &opener, const QString &popupName, const QString &where);
    void sweepTabs();
    void sweepLibraryPages();
    void sweepSettingsPages();
    void sweepNowPlaying();

    std::unique_ptr<ScreenTestApp> m_app;
    QQuickWindow *m_window = nullptr;
    std::unique_ptr<ScreenDriver> m_driver;
    QStringList m_faults;
    int m_swept = 0;
};

namespace {

// What a user presses, drags or types into: the controls that act on a press.
bool isControl(const QQuickItem *item)
{
    for (const char *type : {"QQuickAbstractButton", "QQuickSlider", "QQuickRangeSlider", "QQuickComboBox",
                             "QQuickSpinBox", "QQuickDial"})
        if (item->inherits(type))
            return true;
    if (item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit"))
        return !item->property("readOnly").toBool();
    if (item->inherits("QQuickMouseArea")) {
        // A screen's backstop, which keeps presses and the wheel from the page below, lies under
        // everything on it.
        const QQuickWindow *window = item->window();
        if (item->mapRectToScene(item->boundingRect()).contains(QRectF(QPointF(), window->size())))
            return false;
        return item->property("enabled").toBool() && (item->acceptedMouseButtons() & Qt::LeftButton);
    }
    return PointerReach::hasPressHandler(item, Qt::LeftButton);
}

// The pop-ups' items on screen (tooltips aside: they take no press), else none.
QList<QQuickItem *> openPopupItems(QQuickWindow *window)
{
    QList<QQuickItem *> found;
    for (QQuickItem *layer : window->contentItem()->childItems())
        if (layer->inherits("QQuickOverlay"))
            for (QQuickItem *popupItem : layer->childItems())
                if (popupItem->isVisible() && popupItem->parent() && popupItem->parent()->inherits("QQuickPopup")
                    && !popupItem->parent()->inherits("QQuickToolTip"))
                    found.append(popupItem);
    return found;
}

} // namespace

void TestPointerReach::initTestCase()
{
    m_app = std::make_unique<ScreenTestApp>();
    QVERIFY(ImportedLibraryFixture::write(AppPaths::documentsDirectory(), AppPaths::applicationSupportDirectory(),
                                          ImportedLibraryFixture::generated(6)));
    QTest::failOnWarning(QRegularExpression(u"qrc:/Lyrabox|QQmlComponent|Binding loop"_s));
    QVERIFY(m_app->start());
    m_window = m_app->window();
    m_driver = std::make_unique<ScreenDriver>(m_window);
    QTRY_COMPARE(LyraboxViewModel::shared().catalog().allSongs().size(), 6);
    const QList<Song> songs = LyraboxViewModel::shared().catalog().allSongs();
    // Timed lyrics for the song that plays, so that the more-options sheet offers the offset sheet.
    const QDir metadata(QDir(AppPaths::applicationSupportDirectory()).filePath(u"LocalMusic"_s));
    QVERIFY(QDir().mkpath(metadata.path()));
    QSaveFile lyrics(metadata.filePath(songs.constFirst().id() + u"_lyrics.lrc"_s));
    QVERIFY(lyrics.open(QIODevice::WriteOnly));
    lyrics.write("[00:00.00]第一行\n[00:05.00]第二行\n[00:10.00]第三行\n");
    QVERIFY(lyrics.commit());
    const Playlist playlist = PlaylistService::shared().createPlaylist(u"夜路"_s);
    PlaylistService::shared().addSongs(songs.mid(0, 3), playlist);
}

ContentViewModel *TestPointerReach::tabs() const
{
    QQuickItem *root = item(u"themedRootView"_s);
    return root ? root->findChild<ContentViewModel *>() : nullptr;
}

void TestPointerReach::sweep(const QString &where)
{
    // Sheets and menus spring in, and a closing one fades out.
    QTest::qWait(400);
    const QList<QQuickItem *> popups = openPopupItems(m_window);
    QList<QQuickItem *> pending = popups.isEmpty() ? QList<QQuickItem *>{m_window->contentItem()} : popups;
    int controls = 0;
    while (!pending.isEmpty()) {
        QQuickItem *next = pending.takeFirst();
        if (!next->isVisible() || next->opacity() <= 0.01 || !next->isEnabled() || next->inherits("QQuickOverlay"))
            continue;
        pending.append(next->childItems());
        if (!isControl(next))
            continue;
        // Out of view (scrolled away, a neighbouring page): a user brings it in first.
        const QPointF centre = next->mapToScene(QPointF(next->width() / 2, next->height() / 2));
        if (next->width() > 0 && next->height() > 0 && !ScreenPixels::visibleRect(next).contains(centre))
            continue;
        ++controls;
        if (const QString why = PointerReach::obstacleAtCentre(next, 16); !why.isEmpty()) {
            m_faults.append(u"%1: %2 at %3,%4: %5"_s.arg(where, PointerReach::describe(next))
                                .arg(qRound(centre.x()))
                                .arg(qRound(centre.y()))
                                .arg(why));
            // A test's message is cut short: every finding is told on its own line.
            qWarning().noquote() << m_faults.constLast();
        }
    }
    QVERIFY2(controls > 0, qPrintable(where + u": no control on screen"_s));
    m_swept += controls;
}

void TestPointerReach::sweepPage(const QString &stackName, const QString &where)
{
    QQuickItem *stack = item(stackName);
    QVERIFY(stack);
    QTRY_VERIFY(!stack->property("busy").toBool());
    sweep(where);
}

void TestPointerReach::back(const QString &stackName)
{
    QQuickItem *stack = item(stackName);
    QVERIFY(stack);
    const int depth = stack->property("depth").toInt();
    QVERIFY(depth > 1);
    click(u"navigationBackButton"_s);
    QTRY_COMPARE(stack->property("depth").toInt(), depth - 1);
    QTRY_VERIFY(!stack->property("busy").toBool());
}

void TestPointerReach::sweepPopup(const QString &opener, const QString &popupName, const QString &where)
{
    click(opener);
    QTRY_VERIFY2(m_driver->popupOpen(popupName), qPrintable(popupName));
    QTRY_VERIFY(m_driver->object(popupName)->property("opened").toBool());
    sweep(where);
    QTest::keyClick(m_window, Qt::Key_Escape);
    QTRY_VERIFY2(!m_driver->popupOpen(popupName), qPrintable(popupName));
}

void TestPointerReach::sweepTabs()
{
    for (const QString &tab : {u"library"_s, u"playlists"_s, u"webdav"_s, u"search"_s, u"settings"_s}) {
        click(tab + u"TabButton"_s);
        QTRY_VERIFY2(m_driver->shown(tab + u"Page"_s), qPrintable(tab));
        QVERIFY(m_driver->waitUntilStill(item(tab + u"Page"_s)));
        sweep(tab);
    }
}

void TestPointerReach::sweepLibraryPages()
{
    click(u"libraryTabButton"_s);
    click(u"importButton"_s);
    sweepPage(u"libraryStack"_s, u"import"_s);
    back(u"libraryStack"_s);

    // The category picker's segments: songs, albums, artists.
    QQuickItem *picker = item(u"categoryPicker"_s);
    QVERIFY(picker);
    const auto segment = [&](int index) {
        return QPointF(picker->width() * (index + 0.5) / 3, picker->height() / 2);
    };
    QVERIFY(m_driver->click(picker, segment(1)));
    click(u"albumCard0"_s);
    sweepPage(u"libraryStack"_s, u"album"_s);
    back(u"libraryStack"_s);
    QVERIFY(m_driver->click(picker, segment(2)));
    click(u"artistRow0"_s);
    sweepPage(u"libraryStack"_s, u"artist"_s);
    back(u"libraryStack"_s);
    QVERIFY(m_driver->click(picker, segment(0)));

    click(u"playlistsTabButton"_s);
    click(u"playlistRow_夜路"_s);
    sweepPage(u"playlistsStack"_s, u"playlist"_s);
    back(u"playlistsStack"_s);
    sweepPopup(u"createPlaylistButton"_s, u"createPlaylistSheet"_s, u"new playlist"_s);

    click(u"webdavTabButton"_s);
    click(u"cloudAddMenuButton"_s);
    QTRY_VERIFY(!openPopupItems(m_window).isEmpty());
    sweep(u"cloud add menu"_s);
    QTest::keyClick(m_window, Qt::Key_Escape);
    QTRY_VERIFY(openPopupItems(m_window).isEmpty());
}

void TestPointerReach::sweepSettingsPages()
{
    click(u"settingsTabButton"_s);
    for (const QString &row : {u"themeSettingsRow"_s, u"nowPlayingSettingsRow"_s, u"playbackSettingsRow"_s,
                               u"librarySettingsRow"_s, u"announcementHistoryRow"_s, u"updateHistoryRow"_s,
                               u"aboutRow"_s}) {
        click(row);
        QTRY_COMPARE(item(u"settingsStack"_s)->property("depth").toInt(), 2);
        sweepPage(u"settingsStack"_s, row);
        back(u"settingsStack"_s);
    }
    for (const QString &row : {u"equalizerRow"_s, u"apiSettingsRow"_s})
        sweepPopup(row, u"settingsSheet"_s, row);
}

void TestPointerReach::sweepNowPlaying()
{
    tabs()->setShowNowPlaying(true);
    QTRY_VERIFY(item(u"nowPlayingView"_s));
    QQuickItem *view = item(u"nowPlayingView"_s);
    QVERIFY(m_driver->waitUntilStill(view));
    auto *model = view->property("viewModel").value<NowPlayingViewModel *>();
    QVERIFY(model);
    for (int page : {0, 1, 2}) {
        model->setCurrentPage(page);
        QTRY_VERIFY(!item(u"nowPlayingPages"_s)->property("moving").toBool());
        QTest::qWait(300);
        sweep(QStringList{u"queue"_s, u"cover"_s, u"lyrics"_s}.at(page));
    }
    model->setCurrentPage(1);
    sweepPopup(u"sleepTimerButton"_s, u"sleepTimerSheet"_s, u"sleep timer"_s);
    sweepPopup(u"moreOptionsButton"_s, u"moreOptionsSheet"_s, u"more options"_s);
    for (const QString &option : {u"lyricsOffsetOption"_s, u"equalizerOption"_s}) {
        click(u"moreOptionsButton"_s);
        QTRY_VERIFY(m_driver->object(u"moreOptionsSheet"_s)->property("opened").toBool());
        click(option);
        QTRY_VERIFY(!m_driver->popupOpen(u"moreOptionsSheet"_s));
        sweep(option);
        QTest::keyClick(m_window, Qt::Key_Escape);
        QTRY_VERIFY(openPopupItems(m_window).isEmpty());
    }
    tabs()->setShowNowPlaying(false);
    QTRY_VERIFY(!item(u"nowPlayingView"_s));
}

void TestPointerReach::everyControlAnswersAPress_data()
{
    ThemeRows::add();
}

void TestPointerReach::everyControlAnswersAPress()
{
    QFETCH(ThemeType::Value, theme);
    QVERIFY(m_driver->switchTheme(theme));
    m_faults.clear();
    m_swept = 0;
    // A song plays, so the mini player floats over the pages as it does for a user.
    const QList<Song> songs = LyraboxViewModel::shared().catalog().allSongs();
    AudioPlayerService::shared().playSong(songs.constFirst(), songs);
    AudioPlayerService::shared().pause();

    sweepTabs();
    sweepLibraryPages();
    sweepSettingsPages();
    sweepNowPlaying();
    qInfo().noquote() << u"%1 controls looked at, %2 out of a pointer's reach"_s.arg(m_swept).arg(m_faults.size());
    QVERIFY2(m_faults.isEmpty(), qPrintable(u"%1 controls out of a pointer's reach (told above)"_s.arg(m_faults.size())));
}

QTEST_MAIN(TestPointerReach)
#include "tst_pointerreach.moc"
