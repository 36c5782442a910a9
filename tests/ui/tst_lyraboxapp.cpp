#include "support/ImportedLibraryFixture.h"
#include "support/QuickItemSearch.h"
#include "support/ScreenDriver.h"
#include "support/ScreenTestApp.h"
#include "support/ThemeRows.h"

#include "app/WindowSizeMemory.h"
#include "platform/AppPaths.h"
#include "platform/DefaultsStore.h"
#include "platform/NotificationCenter.h"
#include "platform/UserNotices.h"
#include "services/import/LocalMusicImportService.h"
#include "services/player/AudioPlayerService.h"
#include "services/player/PlaybackSnapshot.h"
#include "services/player/PlaybackSnapshotStore.h"
#include "services/theme/ThemeManager.h"
#include "viewmodels/root/LyraboxViewModel.h"

#include <QCoreApplication>
#include <QDir>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

Q_IMPORT_QML_PLUGIN(LyraboxPlugin)

// The whole application in this process, as main() starts it: the composition root on a temporary
// home holding imported songs and a resume point, its real window under Xvfb. The journey switches
// every tab in each of the three themes with real clicks and keeps a screenshot of each in the
// build tree (tests/screens/<theme>-<tab>.png) for a person to look at.
class TestLyraboxApp : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void startsRestoredInAPortraitWindow();
    void tabScreensAreBuiltWhenFirstShownAndKept();
    void everyTabInEveryTheme_data();
    void everyTabInEveryTheme();
    void locateNoticeReturnsToTheLibrary();
    void wideWindowKeepsTheContentWidth();
    void windowSizeIsRemembered();
    void hiddenOrMinimisedSavesTheResumePoint();
    void keyboardShortcuts();
    void storageNoticesAreShownOneAtATime();

private:
    QQuickItem *item(const QString &objectName) const;
    bool shown(const QString &objectName) const;
    void click(const QString &objectName);

    std::unique_ptr<ScreenTestApp> m_app;
    QQuickWindow *m_window = nullptr;
    std::unique_ptr<ScreenDriver> m_driver;
    QString m_restoredSongPath;
};

// The visible item of that name in the current tab container, else any of that name, else none.
// A container replaced by a theme switch lingers until its deferred deletion: it is not searched.
QQuickItem *TestLyraboxApp::item(const QString &objectName) const
{
    // The container is found first (the themed root holds one at a time), then the item inside it.
    const QQuickItem *container = QuickItemSearch::find(m_window->contentItem(), QStringLiteral("themeContainer"));
    QQuickItem *root = container ? container->property("item").value<QQuickItem *>() : nullptr;
    return root ? QuickItemSearch::find(root, objectName) : nullptr;
}

bool TestLyraboxApp::shown(const QString &objectName) const
{
    const QQuickItem *found = item(objectName);
    return found && found->isVisible();
}

void TestLyraboxApp::click(const QString &objectName)
{
    QQuickItem *target = item(objectName);
    QVERIFY2(target, qPrintable(objectName));
    // A container built a moment ago may not have laid out its bars yet: the click waits until the
    // button has stayed in one place inside the window.
    QVERIFY2(m_driver->click(target), qPrintable(objectName));
}

void TestLyraboxApp::initTestCase()
{
    m_app = std::make_unique<ScreenTestApp>();
    QVERIFY(ImportedLibraryFixture::write(AppPaths::documentsDirectory(), AppPaths::applicationSupportDirectory(),
                                          ImportedLibraryFixture::generated(40)));

    // The resume point of the last run: the third imported song, 0.05 s in.
    {
        std::unique_ptr<DefaultsStore> defaults = m_app->home().openDefaults();
        QDir documents(AppPaths::documentsDirectory());
        const QStringList files = documents.entryList({QStringLiteral("*.wav")}, QDir::Files, QDir::Name);
        QVERIFY(files.size() == 40);
        m_restoredSongPath = documents.filePath(files.at(2));
        PlaybackSnapshotStore store(*defaults, [] { return QDateTime::currentDateTimeUtc(); });
        store.save(PlaybackSnapshot{QString(), QStringLiteral("上次的歌"), QStringLiteral("歌手"), QStringLiteral("专辑"),
                                    m_restoredSongPath, 0.05, 30.0, QDateTime::currentDateTimeUtc()},
                   true);
    }
    QTest::failOnWarning(QRegularExpression(QStringLiteral("qrc:/Lyrabox|QQmlComponent|Binding loop")));

    QVERIFY(m_app->start());
    m_window = m_app->window();
    m_driver = std::make_unique<ScreenDriver>(m_window);
}

void TestLyraboxApp::startsRestoredInAPortraitWindow()
{
    QCOMPARE(m_window->size(), QSize(430, 900));
    // The test screen is 900 high: the whole window, and so its tab bar, is on it.
    const QRect available = m_window->screen()->availableGeometry();
    QVERIFY2(available.contains(m_window->frameGeometry()), qPrintable(QString::number(m_window->frameGeometry().top())));
    const QQuickItem *tabs = item(QStringLiteral("libraryTabButton"));
    QVERIFY(tabs);
    const QRectF tabArea = tabs->mapRectToScene(tabs->boundingRect()).translated(m_window->position());
    QVERIFY(QRectF(available).contains(tabArea));
    const AudioPlayerService &player = AudioPlayerService::shared();
    // The import index is read in the background; the last song comes back once it is in.
    QTRY_VERIFY(player.currentSong());
    QCOMPARE(player.currentSong()->assetURL(), std::optional<QUrl>(QUrl::fromLocalFile(m_restoredSongPath)));
    QVERIFY(!player.isPlaying());
    QCOMPARE(player.queue().size(), 40);
    QCOMPARE(LyraboxViewModel::shared().catalog().allSongs().size(), 40);
    // A song is current: the mini player's layer is there, above the tabs.
    QTRY_VERIFY(item(QStringLiteral("miniPlayerLayer"))->property("active").toBool());
}

// A screen the user has not opened takes no memory; one opened keeps its state when left.
void TestLyraboxApp::tabScreensAreBuiltWhenFirstShownAndKept()
{
    QTRY_VERIFY(shown(QStringLiteral("libraryPage")));
    QCOMPARE(item(QStringLiteral("playlistsPage")), nullptr);
    QCOMPARE(item(QStringLiteral("settingsPage")), nullptr);

    click(QStringLiteral("playlistsTabButton"));
    QTRY_VERIFY(shown(QStringLiteral("playlistsPage")));
    QQuickItem *playlists = item(QStringLiteral("playlistsPage"));
    click(QStringLiteral("libraryTabButton"));
    QTRY_VERIFY(shown(QStringLiteral("libraryPage")));
    QCOMPARE(item(QStringLiteral("playlistsPage")), playlists);
    QVERIFY(!playlists->isVisible());
}

void TestLyraboxApp::everyTabInEveryTheme_data()
{
    ThemeRows::add();
}

void TestLyraboxApp::everyTabInEveryTheme()
{
    QFETCH(ThemeType::Value, theme);
    const bool switches = ThemeManager::shared().currentThemeType() != theme;
    QQuickItem *before = item(QStringLiteral("contentView"));
    click(QStringLiteral("settingsTabButton"));
    QTRY_VERIFY(shown(QStringLiteral("settingsPage")));

    ThemeManager::shared().setCurrentThemeType(theme);
    // A new theme type builds the container afresh, still on the settings tab; the same type keeps it.
    if (switches) {
        QTRY_VERIFY(item(QStringLiteral("contentView")) != before);
        QTRY_VERIFY(shown(QStringLiteral("settingsPage")));
        QVERIFY(!shown(QStringLiteral("libraryPage")));
    } else {
        // A rebuild starts from the theme's change notice, at once or on a later turn.
        QCoreApplication::sendPostedEvents();
        QCOMPARE(item(QStringLiteral("contentView")), before);
        QVERIFY(shown(QStringLiteral("settingsPage")));
    }
    const bool cartoon = theme == ThemeType::KawaiiPink;
    QCOMPARE(item(QStringLiteral("kawaiiTabBar")) != nullptr, cartoon);
    QCOMPARE(item(QStringLiteral("standardTabBar")) != nullptr, !cartoon);

    for (const QString &tab : {QStringLiteral("library"), QStringLiteral("playlists"), QStringLiteral("webdav"),
                              QStringLiteral("search"), QStringLiteral("settings")}) {
        click(tab + QStringLiteral("TabButton"));
        QTRY_VERIFY2(shown(tab + QStringLiteral("Page")), qPrintable(tab));
        for (const QString &other : {QStringLiteral("library"), QStringLiteral("playlists"), QStringLiteral("webdav"),
                                     QStringLiteral("search"), QStringLiteral("settings")})
            QVERIFY(other == tab || !shown(other + QStringLiteral("Page")));
        QVERIFY(m_driver->screenshot(ThemeType::rawValue(theme) + QLatin1Char('-') + tab, 50));
    }
}

void TestLyraboxApp::locateNoticeReturnsToTheLibrary()
{
    click(QStringLiteral("searchTabButton"));
    QTRY_VERIFY(shown(QStringLiteral("searchPage")));

    NotificationCenter::shared().postMiniPlayerLocateCurrentSong(AudioPlayerService::shared().currentSong()->id(), false);

    QTRY_VERIFY(shown(QStringLiteral("libraryPage")));
    QVERIFY(!shown(QStringLiteral("searchPage")));
}

void TestLyraboxApp::wideWindowKeepsTheContentWidth()
{
    m_window->resize(1400, 900);
    QTRY_COMPARE(item(QStringLiteral("contentColumn"))->width(), 720.0);
    QCOMPARE(item(QStringLiteral("contentColumn"))->x(), (1400.0 - 720.0) / 2);
    m_window->resize(430, 900);
    QTRY_COMPARE(item(QStringLiteral("contentColumn"))->width(), 430.0);
}

void TestLyraboxApp::windowSizeIsRemembered()
{
    m_window->resize(500, 820);
    QTRY_COMPARE(DefaultsStore::shared().integerValue(WindowSizeMemory::widthKey), std::optional<qint64>(500));
    QTRY_COMPARE(DefaultsStore::shared().integerValue(WindowSizeMemory::heightKey), std::optional<qint64>(820));
    // As the next start reads it.
    std::unique_ptr<DefaultsStore> reread = m_app->home().openDefaults();
    QCOMPARE(reread->integerValue(WindowSizeMemory::widthKey), std::optional<qint64>(500));
    m_window->resize(430, 900);
}

void TestLyraboxApp::hiddenOrMinimisedSavesTheResumePoint()
{
    const QString key = QStringLiteral("lastPlaybackState");
    DefaultsStore &defaults = DefaultsStore::shared();

    // Focus moving to another window is no phase change.
    defaults.remove(key);
    QWindow other;
    other.resize(100, 100);
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    other.requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QVERIFY(!defaults.contains(key));
    other.hide();

    m_window->hide();
    QTRY_VERIFY(defaults.contains(key));
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));

    defaults.remove(key);
    m_window->showMinimized();
    QTRY_VERIFY(defaults.contains(key));
    m_window->showNormal();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
}

void TestLyraboxApp::keyboardShortcuts()
{
    AudioPlayerService &player = AudioPlayerService::shared();
    m_window->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    const int index = player.currentIndex();

    QTest::keyClick(m_window, Qt::Key_Right, Qt::ControlModifier);
    QTRY_COMPARE(player.currentIndex(), index + 1);
    QTest::keyClick(m_window, Qt::Key_Left, Qt::ControlModifier);
    QTRY_COMPARE(player.currentIndex(), index);
    const bool playing = player.isPlaying();
    QTest::keyClick(m_window, Qt::Key_Space);
    QTRY_COMPARE(player.isPlaying(), !playing);
    player.pause();

    QSignalSpy quit(qmlEngine(m_window->contentItem()), &QQmlEngine::quit);
    QTest::keyClick(m_window, Qt::Key_Q, Qt::ControlModifier);
    QCOMPARE(quit.count(), 1);
}

// What the program has to tell about its files reaches the window: one notice at a time, the
// next when the user closed the first.
void TestLyraboxApp::storageNoticesAreShownOneAtATime()
{
    QObject *alert = QuickItemSearch::findObject(m_window->contentItem(), QStringLiteral("userNoticeAlert"));
    QVERIFY(alert);
    const QStringList texts{QStringLiteral("磁盘空间不足，无法保存设置"),
                            QStringLiteral("歌曲索引已损坏，已根据音乐文件恢复 40 首歌曲")};
    for (const QString &text : texts)
        UserNotices::shared().post(text);
    for (const QString &text : texts) {
        QTRY_VERIFY(alert->property("opened").toBool());
        QCOMPARE(alert->property("message").toString(), text);
        auto *content = alert->property("contentItem").value<QQuickItem *>();
        QQuickItem *ok = content ? QuickItemSearch::find(content, QStringLiteral("alertConfirmButton")) : nullptr;
        QVERIFY(ok);
        QVERIFY(m_driver->click(ok));
        QTRY_VERIFY(!alert->property("visible").toBool() || alert->property("message").toString() != text);
    }
    QTRY_VERIFY(!alert->property("visible").toBool());
    QVERIFY(UserNotices::shared().current().isEmpty());
}

QTEST_MAIN(TestLyraboxApp)
#include "tst_lyraboxapp.moc"
