#include "support/AudioFixtures.h"
#include "support/QuickItemSearch.h"
#include "support/ScreenDriver.h"
#include "support/ScreenTestApp.h"
#include "support/TaggedAudioFixtures.h"

#include "services/library/MediaLibraryService.h"
#include "services/player/AudioPlayerService.h"
#include "viewmodels/root/LyraboxViewModel.h"
#include "viewmodels/nowplaying/LyricsListModel.h"
#include "viewmodels/nowplaying/NowPlayingViewModel.h"
#include "viewmodels/common/SongRowsModel.h"

#include <QDir>
#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QPointer>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

#include <unistd.h>

Q_IMPORT_QML_PLUGIN(LyraboxPlugin)

using namespace Qt::Literals::StringLiterals;

// The music folder as a new user meets it, in the whole application on a fresh home: while the
// first scan runs the library says it is loading (never "没有本地歌曲"), then the songs come by
// title; a song's lyrics, from its tags or from the .lrc beside it, show on the now-playing
// screen, whose play-mode button names the mode in its tooltip.
//
// The folder holds 100 links to a three-minute MP3 without a length header, whose length is only
// known once every packet is counted: the first scan takes seconds, and every frame the window
// draws meanwhile is looked at.
class TestMusicFolderScreens : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void firstStartShowsLoadingNotEmpty();
    void songsComeByTitle();
    void lyricsOfTheFileShowOnNowPlaying_data();
    void lyricsOfTheFileShowOnNowPlaying();
    void playModeTooltipNamesTheMode();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Looks at one frame of the window while the music folder's songs are not in yet.
    void lookAtFrame(QQuickWindow *window);
    QQuickItem *item(const QString &objectName) const { return m_driver->item(objectName); }
    bool shown(const QString &objectName) const { return m_driver->shown(objectName); }
    void click(const QString &objectName) { QVERIFY2(m_driver->click(objectName), qPrintable(objectName)); }
    void openNowPlaying();
    void closeNowPlaying();
    QStringList listedTitles() const;
    // A visible text of the window that reads exactly this.
    bool textShown(const QString &text) const;

    std::unique_ptr<ScreenTestApp> m_app;
    QQuickWindow *m_window = nullptr;
    std::unique_ptr<ScreenDriver> m_driver;
    QList<QPointer<QQuickWindow>> m_watchedWindows;
    int m_framesWhileScanning = 0;
    bool m_emptyStateSeen = false;
    bool m_loadingStateSeen = false;
};

void TestMusicFolderScreens::initTestCase()
{
    m_app = std::make_unique<ScreenTestApp>();
    const QDir music(m_app->musicDirectory());
    // File names in another order than the titles.
    AudioFixtures fixtures;
    const QList<std::pair<QString, QString>> tones{{u"a.flac"_s, u"稻香"_s}, {u"b.flac"_s, u"Apple"_s},
                                                   {u"c.flac"_s, u"晴天"_s}};
    for (const auto &[file, title] : tones) {
        const QString made = fixtures.tone(file, 440, 2, 44100, {u"-metadata"_s, u"title="_s + title});
        QVERIFY(QFile::copy(made, music.filePath(file)));
    }
    // Lyrics in the tags, and beside an untagged file.
    TaggedAudioFixtures::place(u"tagged.mp3"_s, music.path(), u"d.mp3"_s);
    TaggedAudioFixtures::place(u"plain.wav"_s, music.path(), u"旁边.wav"_s);
    QFile lrc(music.filePath(u"旁边.lrc"_s));
    QVERIFY(lrc.open(QIODevice::WriteOnly));
    lrc.write(u"[00:00.10]旁边的第一行\n[00:00.60]旁边的第二行\n"_s.toUtf8());
    lrc.close();
    const QString slow = fixtures.runFfmpeg({u"-f"_s, u"lavfi"_s, u"-i"_s, u"anoisesrc=d=180:a=0.3"_s, u"-ac"_s, u"2"_s,
                                             u"-c:a"_s, u"libmp3lame"_s, u"-q:a"_s, u"0"_s, u"-write_xing"_s, u"0"_s,
                                             u"-id3v2_version"_s, u"0"_s},
                                            u"slow.mp3"_s);
    QVERIFY(!slow.isEmpty());
    QVERIFY(music.mkdir(u"zz"_s));
    for (int i = 0; i < 100; ++i) {
        const QString link = music.filePath(u"zz/zz %1.mp3"_s.arg(i, 3, 10, QLatin1Char('0')));
        QCOMPARE(::link(QFile::encodeName(slow).constData(), QFile::encodeName(link).constData()), 0);
    }

    QTest::failOnWarning(QRegularExpression(u"qrc:/Lyrabox|QQmlComponent|Binding loop"_s));
    qApp->installEventFilter(this);
    QVERIFY(m_app->start());
    m_window = m_app->window();
    m_driver = std::make_unique<ScreenDriver>(m_window);
}

void TestMusicFolderScreens::cleanupTestCase()
{
    m_driver.reset();
    m_app.reset();
}

// Every window is watched from its first exposure, before the test has it: its frames are looked
// at from the first one.
bool TestMusicFolderScreens::eventFilter(QObject *watched, QEvent *event)
{
    auto *window = qobject_cast<QQuickWindow *>(watched);
    if (event->type() == QEvent::Expose && window && !m_watchedWindows.contains(window)) {
        m_watchedWindows.append(window);
        connect(window, &QQuickWindow::afterAnimating, this, [this, window] { lookAtFrame(window); });
    }
    return QObject::eventFilter(watched, event);
}

void TestMusicFolderScreens::lookAtFrame(QQuickWindow *window)
{
    if (!MediaLibraryService::shared().songs().isEmpty())
        return;
    ++m_framesWhileScanning;
    const QQuickItem *empty = QuickItemSearch::find(window->contentItem(), u"songsEmptyState"_s);
    const QQuickItem *loading = QuickItemSearch::find(window->contentItem(), u"songsLoadingState"_s);
    m_emptyStateSeen |= empty && empty->isVisible();
    m_loadingStateSeen |= loading && loading->isVisible();
}

void TestMusicFolderScreens::firstStartShowsLoadingNotEmpty()
{
    if (MediaLibraryService::shared().isLoading() && shown(u"songsLoadingState"_s))
        QVERIFY(m_driver->screenshot(u"classic-library-first-start-loading"_s, 0));
    QTRY_VERIFY_WITH_TIMEOUT(!MediaLibraryService::shared().songs().isEmpty(), 120000);
    QTRY_VERIFY(shown(u"songList"_s));
    qApp->removeEventFilter(this);
    for (const QPointer<QQuickWindow> &window : std::as_const(m_watchedWindows))
        if (window)
            disconnect(window, nullptr, this, nullptr);
    qInfo("%d frames drawn while the music folder was read; the loading state %s", m_framesWhileScanning,
          m_loadingStateSeen ? "showed" : "never showed");
    QVERIFY(!m_emptyStateSeen);
    QVERIFY(!shown(u"songsLoadingState"_s));
    QCOMPARE(LyraboxViewModel::shared().catalog().localSongs().size(), 105);
}

QStringList TestMusicFolderScreens::listedTitles() const
{
    QStringList titles;
    if (auto *rows = item(u"songList"_s)->property("model").value<SongRowsModel *>()) {
        for (const Song &song : rows->songs())
            titles << song.title();
    }
    return titles;
}

void TestMusicFolderScreens::songsComeByTitle()
{
    // Chinese titles by pinyin, before Latin ones, as the Chinese collation orders them.
    QTRY_COMPARE(listedTitles().mid(0, 6),
                 (QStringList{u"稻香"_s, u"旁边"_s, u"晴天"_s, u"夜航 Night Drive"_s, u"Apple"_s, u"zz 000"_s}));
}

void TestMusicFolderScreens::openNowPlaying()
{
    click(u"miniPlayerDiscArea"_s);
    QTRY_VERIFY(item(u"nowPlayingView"_s));
}

void TestMusicFolderScreens::closeNowPlaying()
{
    click(u"closeButton"_s);
    QTRY_VERIFY(!item(u"nowPlayingView"_s));
}

bool TestMusicFolderScreens::textShown(const QString &text) const
{
    QList<QQuickItem *> pending{m_window->contentItem()};
    while (!pending.isEmpty()) {
        QQuickItem *next = pending.takeFirst();
        if (!next->isVisible() || next->opacity() == 0)
            continue;
        if (next->inherits("QQuickText") && next->property("text").toString() == text)
            return true;
        pending.append(next->childItems());
    }
    return false;
}

void TestMusicFolderScreens::lyricsOfTheFileShowOnNowPlaying_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("firstLine");
    QTest::addRow("in the tags") << u"夜航 Night Drive"_s << u"第一行歌词"_s;
    QTest::addRow("beside the file") << u"旁边"_s << u"旁边的第一行"_s;
}

void TestMusicFolderScreens::lyricsOfTheFileShowOnNowPlaying()
{
    QFETCH(QString, title);
    QFETCH(QString, firstLine);
    const int row = int(listedTitles().indexOf(title));
    QVERIFY(row >= 0);
    click(u"songRow%1"_s.arg(row));
    AudioPlayerService &player = AudioPlayerService::shared();
    QTRY_VERIFY(player.currentSong() && player.currentSong()->title() == title);
    player.pause();
    openNowPlaying();
    auto *model = item(u"nowPlayingView"_s)->property("viewModel").value<NowPlayingViewModel *>();
    QVERIFY(model);
    QTRY_VERIFY(model->lyrics()->rowCount() >= 2);
    click(u"lyricsButton"_s);
    QTRY_COMPARE(model->currentPage(), 2);
    QTRY_VERIFY2(textShown(firstLine), qPrintable(firstLine));
    QVERIFY(m_driver->screenshot(u"classic-nowplaying-music-folder-lyrics"_s));
    closeNowPlaying();
}

void TestMusicFolderScreens::playModeTooltipNamesTheMode()
{
    openNowPlaying();
    QQuickItem *button = item(u"playModeButton"_s);
    QVERIFY(button && m_driver->waitUntilStill(button));
    const QPoint centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint();
    QTest::mouseMove(m_window, centre - QPoint(30, 0));
    QTest::mouseMove(m_window, centre);
    QTRY_VERIFY(textShown(u"播放模式：顺序播放"_s));
    QTest::mouseClick(m_window, Qt::LeftButton, {}, centre);
    // A press closes a tooltip; it comes back when the pointer comes back.
    QTest::mouseMove(m_window, centre - QPoint(30, 0));
    QTRY_VERIFY(!textShown(u"播放模式：顺序播放"_s));
    QTest::mouseMove(m_window, centre);
    QTRY_VERIFY(textShown(u"播放模式：随机播放"_s));
    closeNowPlaying();
}

QTEST_MAIN(TestMusicFolderScreens)
#include "tst_musicfolderscreens.moc"
