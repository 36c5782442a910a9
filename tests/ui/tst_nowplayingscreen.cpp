#include "support/AudioFixtures.h"
#include "support/ImportedLibraryFixture.h"
#include "support/MonitorRecording.h"
#include "support/QuickItemSearch.h"
#include "support/ScreenDriver.h"
#include "support/ScreenPixels.h"
#include "support/ScreenTestApp.h"
#include "support/ThemeRows.h"

#include "platform/AppPaths.h"
#include "platform/audio/OutputDevices.h"
#include "services/equalizer/EqualizerService.h"
#include "services/lyrics/LyricsOffsetService.h"
#include "services/player/AudioPlayerService.h"
#include "services/theme/ThemeService.h"
#include "services/player/SleepTimerService.h"
#include "services/theme/ThemeManager.h"
#include "viewmodels/root/ContentViewModel.h"
#include "viewmodels/root/LyraboxViewModel.h"
#include "viewmodels/nowplaying/EqualizerViewModel.h"
#include "viewmodels/nowplaying/LyricsListModel.h"
#include "viewmodels/nowplaying/NowPlayingViewModel.h"

#include <QDir>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QProcess>
#include <QQmlEngine>
#include <QQmlIncubationController>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>

Q_IMPORT_QML_PLUGIN(LyraboxPlugin)

using namespace Qt::Literals::StringLiterals;

// The full-screen player in the real application: a temporary home with imported songs whose
// lyric side files hold a 200-line LRC, the real window under Xvfb, real clicks and drags. Each
// page and sheet is kept as a screenshot per theme (tests/screens/nowplaying-<theme>-<what>.png),
// and the opening time and the lyrics page's frame times are printed.
class TestNowPlayingScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void opensQuicklyOnThePlayingSong();
    void swipesBetweenThePages();
    void coverFitsALowWindow();
    void lyricsFollowPlaybackAndDoubleClickSeeks();
    void lyricsGiveWayToASongWithoutThem();
    void offsetSheetMovesTheCurrentLine();
    void escapeClosesASheetThenTheScreen();
    void sleepTimerPausesThePlayer();
    void equalizerScreenMovesABand();
    void equalizerPreampShowsItsValue();
    void equalizerHintStaysWithTheEngine_data();
    void equalizerHintStaysWithTheEngine();
    void equalizerBandFollowsTheFirstDrag_data();
    void equalizerBandFollowsTheFirstDrag();
    void equalizerAccentIsReadable_data();
    void equalizerAccentIsReadable();
    void outputMenuSendsPlaybackToTheChosenDevice();
    void sliderClickWithoutMoveDoesNotSeek();
    void sliderDragSeeksWhereReleased_data();
    void sliderDragSeeksWhereReleased();
    void lyricsPageFrameTimes_data();
    void lyricsPageFrameTimes();
    void everyPageAndSheetInEveryTheme_data();
    void everyPageAndSheetInEveryTheme();

private:
    QQuickItem *item(const QString &objectName) const;
    void click(const QString &objectName);
    // Opens the equalizer sheet from the more-options menu and switches the equalizer on.
    void openTheEqualizerSwitchedOn();
    void open();
    void close();
    void shoot(const QString &name);
    NowPlayingViewModel *viewModel() const;
    QObject *sheet(const QString &objectName) const;

    std::unique_ptr<ScreenTestApp> m_app;
    QQuickWindow *m_window = nullptr;
};

namespace {

// 200 lines 0.15 s apart, so a 30-second song passes through all of them.
QByteArray twoHundredLines()
{
    QByteArray text;
    for (int line = 0; line < 200; ++line) {
        const int ms = line * 150;
        text += QStringLiteral("[%1:%2.%3]第 %4 行歌词，晴天里的风\n")
                    .arg(ms / 60000, 2, 10, QLatin1Char('0'))
                    .arg(ms / 1000 % 60, 2, 10, QLatin1Char('0'))
                    .arg(ms % 1000 / 10, 2, 10, QLatin1Char('0'))
                    .arg(line + 1)
                    .toUtf8();
    }
    return text;
}

// The clock's reading when the first frame whose scene was taken after this call is on screen, or
// -1 after two seconds. A frame already under way when the change was made does not show it, and
// the frame's own signal (on the render thread) stamps the time, so no polling step adds to it.
qint64 firstFrameShowingWhatChanged(QQuickWindow &window, const QElapsedTimer &clock)
{
    struct Stamps {
        std::atomic<bool> synchronised = false;
        std::atomic<qint64> shownMs = -1;
    };
    const auto stamps = std::make_shared<Stamps>();
    QObject receiver;
    QObject::connect(&window, &QQuickWindow::afterSynchronizing, &receiver,
                     [stamps] { stamps->synchronised = true; }, Qt::DirectConnection);
    QObject::connect(&window, &QQuickWindow::frameSwapped, &receiver, [stamps, &clock] {
        qint64 none = -1;
        if (stamps->synchronised)
            stamps->shownMs.compare_exchange_strong(none, clock.elapsed());
    }, Qt::DirectConnection);
    return QTest::qWaitFor([&] { return stamps->shownMs >= 0; }, 2000) ? stamps->shownMs.load() : -1;
}

} // namespace

QQuickItem *TestNowPlayingScreen::item(const QString &objectName) const
{
    return QuickItemSearch::find(m_window->contentItem(), objectName);
}

void TestNowPlayingScreen::click(const QString &objectName)
{
    QVERIFY2(ScreenDriver(m_window).click(objectName), qPrintable(objectName));
}

void TestNowPlayingScreen::openTheEqualizerSwitchedOn()
{
    click(u"moreOptionsButton"_s);
    click(u"equalizerOption"_s);
    QTRY_VERIFY(sheet(u"equalizerSheet"_s)->property("opened").toBool());
    if (!EqualizerService::shared().isEnabled())
        click(u"equalizerSwitch"_s);
    QTRY_VERIFY(EqualizerService::shared().isEnabled());
}

NowPlayingViewModel *TestNowPlayingScreen::viewModel() const
{
    QQuickItem *view = item(u"nowPlayingView"_s);
    return view ? view->property("viewModel").value<NowPlayingViewModel *>() : nullptr;
}

QObject *TestNowPlayingScreen::sheet(const QString &objectName) const
{
    QQuickItem *view = item(u"nowPlayingView"_s);
    return view ? view->findChild<QObject *>(objectName) : nullptr;
}

void TestNowPlayingScreen::open()
{
    auto *root = item(u"themedRootView"_s);
    QVERIFY(root);
    auto *tabs = root->findChild<ContentViewModel *>();
    QVERIFY(tabs);
    tabs->setShowNowPlaying(true);
    QTRY_VERIFY(item(u"nowPlayingView"_s) && viewModel());
}

void TestNowPlayingScreen::close()
{
    click(u"closeButton"_s);
    QTRY_VERIFY(!item(u"nowPlayingView"_s));
}

void TestNowPlayingScreen::shoot(const QString &name)
{
    const QString theme = ThemeType::rawValue(ThemeManager::shared().currentThemeType());
    QVERIFY(ScreenDriver(m_window).screenshot(u"nowplaying-%1-%2"_s.arg(theme, name), 350));
}

void TestNowPlayingScreen::initTestCase()
{
    m_app = std::make_unique<ScreenTestApp>();
    // The seek bar's drag is checked by what is heard: the player plays into the test session's
    // sound server (its null sink, which is recorded), where there is one.
    qputenv("LYRABOX_AUDIO_SINK", "default");
    QVERIFY(ImportedLibraryFixture::write(AppPaths::documentsDirectory(), AppPaths::applicationSupportDirectory(),
                                          ImportedLibraryFixture::generated(5)));
    QTest::failOnWarning(QRegularExpression(u"qrc:/Lyrabox|QQmlComponent|Binding loop"_s));

    QVERIFY(m_app->start());
    m_window = m_app->window();

    // Every imported song gets the 200-line LRC as its lyrics side file.
    QTRY_COMPARE(LyraboxViewModel::shared().catalog().allSongs().size(), 5);
    const QDir metadata(QDir(AppPaths::applicationSupportDirectory()).filePath(u"LocalMusic"_s));
    QVERIFY(QDir().mkpath(metadata.path()));
    for (const Song &song : LyraboxViewModel::shared().catalog().allSongs()) {
        QSaveFile file(metadata.filePath(song.id() + u"_lyrics.lrc"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(twoHundredLines());
        QVERIFY(file.commit());
    }
}

void TestNowPlayingScreen::init()
{
    QTest::failOnWarning(QRegularExpression(u"qrc:/Lyrabox|QQmlComponent|Binding loop|Could not convert"_s));
}

void TestNowPlayingScreen::opensQuicklyOnThePlayingSong()
{
    AudioPlayerService &player = AudioPlayerService::shared();
    const QList<Song> songs = LyraboxViewModel::shared().catalog().allSongs();
    player.playSong(songs.at(0), songs);
    QTRY_VERIFY(player.isPlaying());

    auto *tabs = item(u"themedRootView"_s)->findChild<ContentViewModel *>();
    QVERIFY(tabs);
    QElapsedTimer clock;
    clock.start();
    tabs->setShowNowPlaying(true);
    QVERIFY(item(u"nowPlayingView"_s));
    const qint64 firstOpeningMs = firstFrameShowingWhatChanged(*m_window, clock);
    QVERIFY(firstOpeningMs >= 0);

    // Again, as every later opening goes: the screen's types are known by then.
    tabs->setShowNowPlaying(false);
    QTRY_VERIFY(!item(u"nowPlayingView"_s));
    // The closed screen's teardown is no part of the next opening.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    clock.restart();
    tabs->setShowNowPlaying(true);
    QVERIFY(item(u"nowPlayingView"_s));
    // The screen's items are made when it is asked for; the rest is its first frame.
    const qint64 createdMs = clock.elapsed();
    const qint64 openingMs = firstFrameShowingWhatChanged(*m_window, clock);
    QVERIFY(openingMs >= 0);
    // A figure to read, not a timed test: a loaded machine may take longer.
    qInfo().noquote() << u"now-playing screen opened in %1 ms, made in %2 ms (first time in the process: %3 ms)"_s
                             .arg(openingMs)
                             .arg(createdMs)
                             .arg(firstOpeningMs);

    NowPlayingViewModel *model = viewModel();
    QCOMPARE(model->currentPage(), 1);
    QCOMPARE(model->currentTitle(), player.currentSong()->title());
    QTRY_COMPARE(model->lyrics()->rowCount(), 200);
    QVERIFY(model->hasTimedLyrics());
}

void TestNowPlayingScreen::swipesBetweenThePages()
{
    if (!viewModel())
        open();
    NowPlayingViewModel *model = viewModel();
    model->setCurrentPage(1);
    QQuickItem *pages = item(u"nowPlayingPages"_s);
    QVERIFY(pages);
    const QQuickItem *strip = pages->property("contentItem").value<QQuickItem *>();
    // The screen may have been made a moment ago and not laid out yet: a press on pages that
    // have no width yet moves nothing.
    QTRY_COMPARE(strip->property("contentX").toDouble(), pages->width());
    const QPointF start = pages->mapToScene(QPointF(pages->width() * 0.85, pages->height() / 2));
    const QPointF end = pages->mapToScene(QPointF(pages->width() * 0.1, pages->height() / 2));
    {
        QTest::mousePress(m_window, Qt::LeftButton, {}, start.toPoint());
        // A failed check below must not leave the button held for the cases after it; the
        // guard lets go at the end of this block.
        auto release = qScopeGuard([&] { QTest::mouseRelease(m_window, Qt::LeftButton, {}, end.toPoint()); });
        for (int step = 1; step <= 10; ++step)
            QTest::mouseMove(m_window, (start + (end - start) * step / 10.0).toPoint(), 16);
        // The lyrics page starts drawing as it comes into view, which can hold a busy machine's
        // frames back: let the pages follow the pointer, then let go without a fling, so they
        // settle on the one mostly shown.
        QTRY_VERIFY(strip->property("contentX").toDouble() > pages->width() * 1.5);
        // Pacing a real mouse: it rests before letting go, so the release carries no fling.
        QTest::qWait(100);
    }
    QTRY_COMPARE(model->currentPage(), 2);
    // The page settles before the next input.
    QTRY_VERIFY(!strip->property("moving").toBool());

    click(u"queueButton"_s);
    QTRY_COMPARE(model->currentPage(), 0);
    QTRY_VERIFY(item(u"queueList"_s) && item(u"queueList"_s)->property("count").toInt() == 5);
    click(u"lyricsButton"_s);
    QTRY_COMPARE(model->currentPage(), 2);
}

// On a low screen (900 x 700 less a title bar and a desktop panel) the window is as low as the
// screen's free area: the cover gives way so that its top, the title and the sung line all stay
// on the cover page.
void TestNowPlayingScreen::coverFitsALowWindow()
{
    if (!viewModel())
        open();
    viewModel()->setCurrentPage(1);
    const QSize before = m_window->size();
    const auto restore = qScopeGuard([&] { m_window->resize(before); });
    m_window->resize(430, 560);
    QQuickItem *page = item(u"coverPage"_s);
    QVERIFY(page);
    const auto whole = [&] {
        const QRectF frame = page->mapRectToScene(page->boundingRect());
        for (const QString &name : {u"coverArea"_s, u"coverTitle"_s, u"miniLyric"_s}) {
            const QQuickItem *part = item(name);
            if (!part || !frame.contains(part->mapRectToScene(part->boundingRect())))
                return false;
        }
        return item(u"coverArea"_s)->height() > 100;
    };
    QTRY_VERIFY(m_window->height() == 560 && whole());
}

void TestNowPlayingScreen::lyricsFollowPlaybackAndDoubleClickSeeks()
{
    AudioPlayerService &player = AudioPlayerService::shared();
    NowPlayingViewModel *model = viewModel();
    model->setCurrentPage(2);
    QQuickItem *list = item(u"lyricsList"_s);
    QVERIFY(list);

    player.seek(15.0);
    QTRY_VERIFY(model->lyrics()->currentLineIndex() >= 100);
    // The list brings the current line to the middle.
    QTRY_VERIFY(list->property("contentY").toDouble() > 1000);
    const int line = model->lyrics()->currentLineIndex();
    QVERIFY(player.currentTime() * 1000 >= line * 150);

    // A double click on a visible line seeks there.
    player.pause();
    QTRY_VERIFY(!player.isPlaying());
    const auto middleOfList = [&] { return list->mapToScene(QPointF(list->width() / 2, list->height() / 2)); };
    // The lyrics page has slid fully into view.
    QTRY_COMPARE(middleOfList().x(), m_window->width() / 2.0);
    const QPointF middle = middleOfList();
    QTest::mouseDClick(m_window, Qt::LeftButton, {}, middle.toPoint());
    QTRY_VERIFY(std::abs(player.currentTime() * 1000 - model->lyrics()->currentLineIndex() * 150) < 1);
}

namespace {

// Holds back what the engine makes piece by piece between frames (a list's items beyond its
// view) until the test lets it go on.
class HeldIncubation : public QQmlIncubationController
{
public:
    // Lets everything held be made, a slice at a time; false when something stays unmade.
    bool release()
    {
        for (int slice = 0; slice < 1000 && incubatingObjectCount() > 0; ++slice)
            incubateFor(10);
        return incubatingObjectCount() == 0;
    }
};

} // namespace

// The next song comes while the lyrics list is still making the last song's lines: the lines
// being made are let go quietly, whatever the next song's lyrics are.
void TestNowPlayingScreen::lyricsGiveWayToASongWithoutThem()
{
    QTest::failOnWarning(QRegularExpression(u"DelegateModel"_s));
    AudioFixtures fixtures;
    const QString file = fixtures.tone(u"plain.flac"_s, 440, 3.0);
    QVERIFY(!file.isEmpty());
    const Song plain(Song::Source::Imported, u"plain"_s, u"无词"_s, u"发生器"_s, u"合成"_s, u"album_plain"_s, 3.0, 0,
                     QDateTime::currentDateTimeUtc(), std::nullopt, QUrl::fromLocalFile(file));
    AudioPlayerService &player = AudioPlayerService::shared();
    NowPlayingViewModel *model = viewModel();
    model->setCurrentPage(2);
    const QList<Song> songs = LyraboxViewModel::shared().catalog().allSongs();
    player.playSong(plain, {plain});
    QTRY_COMPARE(model->lyrics()->rowCount(), 0);

    QQmlEngine *engine = qmlEngine(item(u"lyricsList"_s));
    QVERIFY(engine);
    QQmlIncubationController *windowOwn = engine->incubationController();
    HeldIncubation held;
    engine->setIncubationController(&held);
    const auto giveBack = qScopeGuard([&] {
        held.release();
        engine->setIncubationController(windowOwn);
    });
    player.playSong(songs.at(0), songs);
    QTRY_COMPARE(model->lyrics()->rowCount(), 200);
    // The list has asked for the lines below its view and holds them half made.
    QTRY_VERIFY(held.incubatingObjectCount() > 0);
    player.playSong(plain, {plain});
    QTRY_COMPARE(model->lyrics()->rowCount(), 0);
    QVERIFY(held.release());

    // The library's first song playing again, as the cases after this one expect.
    player.playSong(songs.at(0), songs);
    QTRY_VERIFY(player.isPlaying() && player.currentTime() > 0.2);
}

void TestNowPlayingScreen::offsetSheetMovesTheCurrentLine()
{
    AudioPlayerService &player = AudioPlayerService::shared();
    NowPlayingViewModel *model = viewModel();
    player.pause();
    player.seek(6.0);
    QTRY_COMPARE(model->lyrics()->currentLineIndex(), 40);

    click(u"moreOptionsButton"_s);
    QTRY_VERIFY(sheet(u"moreOptionsSheet"_s)->property("opened").toBool());
    click(u"lyricsOffsetOption"_s);
    QTRY_VERIFY(sheet(u"lyricsOffsetSheet"_s)->property("opened").toBool());
    QVERIFY(!sheet(u"moreOptionsSheet"_s)->property("visible").toBool());

    click(u"offsetStep+1s"_s);
    const QString songId = player.currentSong()->id();
    QTRY_COMPARE(LyricsOffsetService::shared().getOffset(songId), 1000);
    // A second later in the lyrics: 1000 / 150 lines on.
    QTRY_COMPARE(model->lyrics()->currentLineIndex(), 46);
    QCOMPARE(item(u"offsetReadout"_s)->property("text").toString(), u"+1.0s"_s);
    QCOMPARE(item(u"offsetDescription"_s)->property("text").toString(), u"歌词提前 1.0 秒"_s);

    click(u"offsetResetButton"_s);
    QTRY_COMPARE(model->lyrics()->currentLineIndex(), 40);
    QTest::keyClick(m_window, Qt::Key_Escape);
    QTRY_VERIFY(!sheet(u"lyricsOffsetSheet"_s)->property("visible").toBool());
}

// Esc closes the open sheet first, then the screen itself, as 收起 does; playback goes on.
void TestNowPlayingScreen::escapeClosesASheetThenTheScreen()
{
    AudioPlayerService &player = AudioPlayerService::shared();
    player.play();
    QTRY_VERIFY(player.isPlaying());
    QQuickItem *disc = item(u"miniPlayerDisc"_s);
    if (!item(u"nowPlayingView"_s)) {
        QTRY_VERIFY(disc && disc->isVisible());
        QVERIFY(ScreenDriver(m_window).click(disc));
        QTRY_VERIFY(item(u"nowPlayingView"_s) && viewModel());
    }
    click(u"moreOptionsButton"_s);
    QTRY_VERIFY(sheet(u"moreOptionsSheet"_s)->property("opened").toBool());
    QTest::keyClick(m_window, Qt::Key_Escape);
    QTRY_VERIFY(!sheet(u"moreOptionsSheet"_s)->property("visible").toBool());
    QVERIFY(item(u"nowPlayingView"_s));

    QTest::keyClick(m_window, Qt::Key_Escape);
    QTRY_VERIFY(!item(u"nowPlayingView"_s));
    QVERIFY(player.isPlaying());
    open();
}

void TestNowPlayingScreen::sleepTimerPausesThePlayer()
{
    AudioPlayerService &player = AudioPlayerService::shared();
    SleepTimerService &timer = SleepTimerService::shared();
    timer.setMinuteLength(std::chrono::milliseconds(40));
    player.play();
    QTRY_VERIFY(player.isPlaying());

    click(u"sleepTimerButton"_s);
    QTRY_VERIFY(sheet(u"sleepTimerSheet"_s)->property("opened").toBool());
    click(u"sleepOption15"_s);
    QTRY_VERIFY(!sheet(u"sleepTimerSheet"_s)->property("visible").toBool());
    QCOMPARE(timer.minutes(), 15);
    QVERIFY(item(u"sleepTimerRemaining"_s)->isVisible());
    // 15 "minutes" of 40 ms.
    QTRY_VERIFY_WITH_TIMEOUT(!player.isPlaying(), 5000);
    QCOMPARE(timer.minutes(), 0);
    timer.setMinuteLength(std::chrono::minutes(1));
}

void TestNowPlayingScreen::equalizerScreenMovesABand()
{
    EqualizerService &equalizer = EqualizerService::shared();
    openTheEqualizerSwitchedOn();

    QQuickItem *band = nullptr;
    QQuickItem *preamp = nullptr;
    // The preamp row appears with the switch: the bands are where a click finds them once the
    // sheet has laid it out below them.
    QTRY_VERIFY((band = item(u"bandSlider3"_s)) && band->height() > 0 && (preamp = item(u"preampSlider"_s))
                && preamp->mapToScene(QPointF()).y() >= band->mapToScene(QPointF(0, band->height())).y());
    // The top of the slider area: +12 dB.
    QVERIFY(ScreenDriver(m_window).click(band, QPointF(band->width() / 2, 22)));
    QTRY_VERIFY(equalizer.bands().at(3) > 10.0f);
    QCOMPARE(equalizer.currentPreset(), EqualizerService::EqualizerPreset::custom);
    // At the ends of the range the knob keeps off the gain above it and the frequency below.
    for (const float gain : {12.0f, -12.0f}) {
        equalizer.setBand(3, gain);
        QQuickItem *knob = QuickItemSearch::find(band, u"bandKnob"_s);
        QVERIFY(knob);
        QTRY_VERIFY(std::abs(band->mapFromItem(knob, QPointF(0, knob->height() / 2)).y() - band->height() / 2)
                    > band->height() / 4);
        const QRectF knobArea = knob->mapRectToScene(knob->boundingRect());
        for (const QString &text : {u"bandGainText"_s, u"bandFrequencyText"_s}) {
            const QQuickItem *label = QuickItemSearch::find(band, text);
            QVERIFY2(label && !knobArea.intersects(label->mapRectToScene(label->boundingRect())),
                     qPrintable(u"%1 at %2 dB"_s.arg(text).arg(gain)));
        }
    }

    click(u"presetCard1"_s);
    QTRY_COMPARE(equalizer.currentPreset(), EqualizerService::EqualizerPreset::rock);
    QTest::keyClick(m_window, Qt::Key_Escape);
    QTRY_VERIFY(!sheet(u"equalizerSheet"_s)->property("visible").toBool());
}

void TestNowPlayingScreen::equalizerPreampShowsItsValue()
{
    EqualizerService &equalizer = EqualizerService::shared();
    openTheEqualizerSwitchedOn();
    equalizer.setPreampGain(0);
    QQuickItem *preamp = nullptr;
    QQuickItem *value = nullptr;
    QTRY_VERIFY((preamp = item(u"preampSlider"_s)) && preamp->width() > 0 && (value = item(u"preampValueText"_s)));
    QTRY_COMPARE(value->property("text").toString(), u"+0.0 dB"_s);

    // The value follows the knob while it is dragged, before the release.
    ScreenDriver driver(m_window);
    const qreal middle = preamp->height() / 2;
    const auto knobAt = [&](qreal share) {
        return QPointF(preamp->property("leftPadding").toReal() + preamp->property("availableWidth").toReal() * share,
                       middle);
    };
    QVERIFY(driver.press(preamp, knobAt(0.5)));
    driver.moveTo(preamp, knobAt(0.8));
    QVERIFY(equalizer.preampGain() >= 6.5f);
    QCOMPARE(value->property("text").toString(), EqualizerViewModel::decibelText(equalizer.preampGain()));
    driver.moveTo(preamp, knobAt(0.2));
    QVERIFY(equalizer.preampGain() <= -6.5f);
    QCOMPARE(value->property("text").toString(), EqualizerViewModel::decibelText(equalizer.preampGain()));
    driver.release();
    QVERIFY(value->property("text").toString().startsWith(u'-'));
    shoot(u"equalizer-preamp"_s);

    // "重置" shows with a band of one's own, and brings the preamp back to nothing.
    QQuickItem *band = item(u"bandSlider3"_s);
    QVERIFY(band);
    QVERIFY(driver.click(band, QPointF(band->width() / 2, 22)));
    QTRY_COMPARE(equalizer.currentPreset(), EqualizerService::EqualizerPreset::custom);
    click(u"equalizerResetButton"_s);
    QCOMPARE(equalizer.preampGain(), 0.0f);
    QCOMPARE(value->property("text").toString(), u"+0.0 dB"_s);
    QTest::keyClick(m_window, Qt::Key_Escape);
    QTRY_VERIFY(!sheet(u"equalizerSheet"_s)->property("visible").toBool());
}

void TestNowPlayingScreen::equalizerHintStaysWithTheEngine_data()
{
    QTest::addColumn<bool>("byTheButton");
    QTest::addRow("paused with the play button") << true;
    QTest::addRow("stopped from the media controls") << false;
}

// Once a song has played through the equalizer's engine, a pause or a stop halts the song, not the
// engine: the hint goes on saying that the equalizer is at work, and asks for no replay.
void TestNowPlayingScreen::equalizerHintStaysWithTheEngine()
{
    QFETCH(bool, byTheButton);
    EqualizerService &equalizer = EqualizerService::shared();
    AudioPlayerService &player = AudioPlayerService::shared();
    const bool equalizerBefore = equalizer.isEnabled();
    const auto restore = qScopeGuard([&] { equalizer.setIsEnabled(equalizerBefore); });
    equalizer.setIsEnabled(true);
    const QList<Song> songs = LyraboxViewModel::shared().catalog().allSongs();
    player.playSong(songs.at(0), songs);
    QTRY_VERIFY(player.isPlaying() && equalizer.isEngineRunning());
    if (!item(u"nowPlayingView"_s))
        open();
    viewModel()->setCurrentPage(1);

    const auto hintText = [this] {
        openTheEqualizerSwitchedOn();
        const QQuickItem *hint = item(u"equalizerHintText"_s);
        const QString text = hint && hint->isVisible() ? hint->property("text").toString() : QString();
        QTest::keyClick(m_window, Qt::Key_Escape);
        return QTest::qWaitFor([this] { return !sheet(u"equalizerSheet"_s)->property("visible").toBool(); }, 5000)
            ? text
            : u"(the sheet stayed open)"_s;
    };
    QCOMPARE(hintText(), u"均衡器正在生效"_s);
    if (byTheButton)
        click(u"playPauseButton"_s);
    else
        player.stop();
    QTRY_VERIFY(!player.isPlaying());
    QCOMPARE(hintText(), u"均衡器正在生效"_s);
}

void TestNowPlayingScreen::equalizerBandFollowsTheFirstDrag_data()
{
    QTest::addColumn<int>("windowHeight");
    QTest::addColumn<bool>("fromCustom");
    QTest::addColumn<int>("distance");
    // At 700 the sheet scrolls to the bands; at 1,600 everything shows and nothing scrolls.
    for (const int height : {700, 1600})
        for (const bool custom : {false, true})
            for (const int distance : {-17, 17})
                QTest::addRow("%d high, from %s, %s", height, custom ? "自定义" : "平坦", distance < 0 ? "up" : "down")
                    << height << custom << distance;
}

// The 2K band taken at its knob and dragged 17 px moves by 17 px worth of gain, whether the drag
// is the one that turns the preset into one's own (and brings up the custom row above the bands)
// or not; the knob stays under the pointer meanwhile.
void TestNowPlayingScreen::equalizerBandFollowsTheFirstDrag()
{
    QFETCH(int, windowHeight);
    QFETCH(bool, fromCustom);
    QFETCH(int, distance);
    EqualizerService &equalizer = EqualizerService::shared();
    const QSize before = m_window->size();
    const auto restore = qScopeGuard([&] {
        m_window->resize(before);
        equalizer.reset();
    });
    m_window->resize(900, windowHeight);
    QTRY_COMPARE(m_window->height(), windowHeight);
    if (!item(u"nowPlayingView"_s))
        open();
    equalizer.reset();
    if (fromCustom)
        equalizer.setBand(6, 0.0f);
    QCOMPARE(equalizer.currentPreset() == EqualizerService::EqualizerPreset::custom, fromCustom);
    openTheEqualizerSwitchedOn();

    QQuickItem *band = nullptr;
    QQuickItem *knob = nullptr;
    QTRY_VERIFY((band = item(u"bandSlider6"_s)) && (knob = QuickItemSearch::find(band, u"bandKnob"_s))
                && knob->parentItem()->height() > 0);
    QQuickItem *scroller = item(u"equalizerScroller"_s);
    QVERIFY(scroller);
    // Scrolled to the end, as a user goes down to the bands, so that the press itself scrolls
    // nothing.
    scroller->setProperty("contentY", std::max(0.0, scroller->property("contentHeight").toReal() - scroller->height()));
    ScreenDriver driver(m_window);
    QVERIFY(driver.waitUntilStill(band));
    const auto knobCentre = [knob] { return knob->mapToScene(QPointF(knob->width() / 2, knob->height() / 2)); };
    const qreal zeroLine = knob->parentItem()->height() / 2;
    const QPointF start = knobCentre();
    // The band takes the press (its handler lies over the drawn knob).
    QVERIFY(driver.press(band, band->mapFromScene(start)));
    auto letGo = qScopeGuard([&] { driver.release(); });
    // Six steps over 0.3 s, as a hand drags.
    driver.moveTo(m_window->contentItem(), start + QPointF(0, distance), 6, 50);
    const float gain = equalizer.bands().at(6);
    const QPointF knobNow = knobCentre();
    letGo.dismiss();
    driver.release();
    // Whether the sheet scrolls at all, read with the custom row standing and the band let go.
    const bool scrolls = scroller->property("contentHeight").toReal() > scroller->height();

    QCOMPARE(scrolls, windowHeight == 700);
    QCOMPARE(equalizer.currentPreset(), EqualizerService::EqualizerPreset::custom);
    // The press lands within half a pixel of the knob's centre: a pixel's worth either way.
    const double expected = -distance / zeroLine * 12;
    QVERIFY2(std::abs(gain - expected) <= 12 / zeroLine,
             qPrintable(u"%1 dB after %2 px, expected %3"_s.arg(gain).arg(distance).arg(expected)));
    QVERIFY2(std::abs(knobNow.y() - (start.y() + distance)) <= 1.5,
             qPrintable(u"knob at %1, pointer at %2"_s.arg(knobNow.y()).arg(start.y() + distance)));
    QTest::keyClick(m_window, Qt::Key_Escape);
    QTRY_VERIFY(!sheet(u"equalizerSheet"_s)->property("visible").toBool());
}

void TestNowPlayingScreen::equalizerAccentIsReadable_data()
{
    QTest::addColumn<ThemeType::Value>("theme");
    QTest::addColumn<int>("accent");
    // The equalizer draws the user's accent in every theme, not only in the classic one.
    for (const ThemeType::Value theme : ThemeType::allCases())
        for (int accent = 0; accent < ThemeService::presetColors().size(); ++accent)
            QTest::addRow("%s-%s", qPrintable(ThemeType::rawValue(theme)),
                          qPrintable(ThemeService::presetColors().at(accent).name))
                << theme << accent;
}

// What the equalizer writes in the accent ("完成", "重置", a band's gain, the preset cards'
// symbols) keeps 4.5:1, symbols 3:1; the chosen card's symbol and name on its accent plate are
// white wherever white keeps 3:1 there, else dark.
void TestNowPlayingScreen::equalizerAccentIsReadable()
{
    QFETCH(ThemeType::Value, theme);
    QFETCH(int, accent);
    EqualizerService &equalizer = EqualizerService::shared();
    ThemeService::shared().setPresetColor(accent);
    const auto restore = qScopeGuard([&] {
        ThemeService::shared().setPresetColor(0);
        equalizer.reset();
    });
    QVERIFY(ScreenDriver(m_window).switchTheme(theme));
    if (!item(u"nowPlayingView"_s))
        open();
    equalizer.setIsEnabled(true);
    equalizer.reset();
    click(u"moreOptionsButton"_s);
    click(u"equalizerOption"_s);
    QTRY_VERIFY(sheet(u"equalizerSheet"_s)->property("opened").toBool());
    ScreenDriver driver(m_window);
    QStringList faint;
    const auto measure = [&](const QString &where, QQuickItem *root) {
        QVERIFY2(root && driver.waitUntilStill(root), qPrintable(where));
        const QList<ScreenPixels::TextContrast> contrasts = ScreenPixels::textContrasts(m_window, root);
        QVERIFY2(!contrasts.isEmpty(), qPrintable(where));
        for (const QString &line : ScreenPixels::below(contrasts, 4.5))
            faint << where + u": "_s + line;
    };
    measure(u"bar"_s, item(u"sheetDoneButton"_s));
    QQuickItem *flat = item(u"presetCard0"_s);
    QVERIFY(flat);
    for (QQuickItem *card : flat->parentItem()->childItems())
        if (card != flat && card->objectName().startsWith(u"presetCard"_s))
            measure(card->objectName(), card);
    const bool white = ScreenPixels::contrast(Qt::white, ThemeService::shared().accentColor()) >= 3;
    for (const QString &line : ScreenPixels::plateWritingFaults(ScreenPixels::textContrasts(m_window, flat), white))
        faint << u"chosen preset: "_s + line;
    // A band of one's own shows its gain and "重置".
    equalizer.setBand(3, 4.0f);
    QTRY_VERIFY(item(u"equalizerResetButton"_s) && item(u"equalizerResetButton"_s)->isVisible());
    measure(u"custom row"_s, item(u"equalizerResetButton"_s)->parentItem());
    measure(u"band"_s, QuickItemSearch::find(item(u"bandSlider3"_s), u"bandGainText"_s));
    // The band's knob is a mark in the accent: 3:1 against the sheet around it.
    const QQuickItem *knob = QuickItemSearch::find(item(u"bandSlider3"_s), u"bandKnob"_s);
    QVERIFY(knob);
    const QRectF aroundTheKnob = ScreenPixels::visibleRect(knob).adjusted(-12, -12, 12, 12);
    const double knobContrast = ScreenPixels::pictureContrast(m_window->grabWindow(), aroundTheKnob);
    if (knobContrast < 3)
        faint << u"band knob: %1:1"_s.arg(knobContrast, 0, 'f', 2);
    if (ThemeService::presetColors().at(accent).name == u"黄色"_s)
        shoot(u"equalizer-yellow"_s);
    QTest::keyClick(m_window, Qt::Key_Escape);
    QTRY_VERIFY(!sheet(u"equalizerSheet"_s)->property("visible").toBool());
    QVERIFY2(faint.isEmpty(), qPrintable(faint.join(u"; "_s)));
}

void TestNowPlayingScreen::outputMenuSendsPlaybackToTheChosenDevice()
{
    AudioPlayerService &player = AudioPlayerService::shared();
    // The sound server's devices as the application reads them (Qt's own device list would start
    // Qt's PulseAudio connection in this process, which the application never does).
    const OutputDevices &devices = player.audioSession().devices();
    QTRY_VERIFY2(!devices.outputs().isEmpty(), "no output device (scripts/test.sh starts a PulseAudio null sink)");
    const auto listed = [&devices](const QString &description) {
        const QList<OutputDevice> outputs = devices.outputs();
        return std::any_of(outputs.cbegin(), outputs.cend(),
                           [&description](const OutputDevice &device) { return device.description == description; });
    };
    // An output with a name as long as a laptop's built-in one: its entry must show it whole.
    const QString longName = u"WalkNotebook内置音频模拟立体声"_s;
    QProcess pactl;
    pactl.start(u"pactl"_s, {u"load-module"_s, u"module-null-sink"_s, u"sink_name=lyrabox_long_name"_s,
                             u"sink_properties=device.description="_s + longName});
    QVERIFY(pactl.waitForFinished() && pactl.exitCode() == 0);
    const QString module = QString::fromUtf8(pactl.readAllStandardOutput()).trimmed();
    const auto unload = qScopeGuard([module] { QProcess::execute(u"pactl"_s, {u"unload-module"_s, module}); });
    QTRY_VERIFY(listed(longName));
    // Other tests add and remove sinks of their own meanwhile: entries are known by their text.
    const auto entryNamed = [this](const QString &text) -> QQuickItem * {
        for (int index = 0; QQuickItem *entry = item(u"outputDevice%1"_s.arg(index)); ++index)
            if (entry->isVisible() && entry->property("text").toString() == text)
                return entry;
        return nullptr;
    };
    const auto menuClosed = [this] { return !item(u"outputDevice0"_s) || !item(u"outputDevice0"_s)->isVisible(); };
    click(u"moreOptionsButton"_s);
    // The sheet's rows lie whole on it, their ends included.
    const QQuickItem *sheetPlate = sheet(u"moreOptionsSheet"_s)->property("background").value<QQuickItem *>();
    QVERIFY(sheetPlate);
    for (const QString &name : {u"outputDeviceOption"_s, u"equalizerOption"_s, u"nowPlayingSettingsOption"_s}) {
        QTRY_VERIFY(item(name));
        QTRY_VERIFY2(sheetPlate->mapRectToScene(sheetPlate->boundingRect())
                         .contains(item(name)->mapRectToScene(item(name)->boundingRect())),
                     qPrintable(name));
    }
    click(u"outputDeviceOption"_s);
    // The default output first, then every device.
    QTRY_VERIFY(entryNamed(longName));
    QVERIFY(item(u"outputDevice0"_s)->property("checked").toBool());
    // The menu is of the dark stage it opens on, and every entry's text lies whole on its plate.
    QObject *menu = item(u"outputDevice0"_s)->property("menu").value<QObject *>();
    QVERIFY(menu && menu->objectName() == u"outputDeviceMenu"_s);
    QQuickItem *plate = menu->property("background").value<QQuickItem *>();
    QVERIFY(plate);
    QTRY_VERIFY(menu->property("opened").toBool());
    const ThemeLook look = menu->property("theme").value<AppTheme>().look;
    const QColor plateColor = plate->property("color").value<QColor>();
    QCOMPARE(plateColor, look.stageSheetColor);
    QVERIFY(ScreenPixels::luminance(plateColor) < 0.05);
    const QRectF plateArea = plate->mapRectToScene(plate->boundingRect());
    for (int index = 0; QQuickItem *entry = item(u"outputDevice%1"_s.arg(index)); ++index) {
        const QString text = entry->property("text").toString();
        QQuickItem *label = entry->property("contentItem").value<QQuickItem *>();
        const QRectF textArea = label->mapRectToScene(label->childrenRect());
        QVERIFY2(plateArea.contains(textArea), qPrintable(text));
        const QList<QQuickItem *> parts = label->childItems();
        const auto textPart = std::find_if(parts.cbegin(), parts.cend(),
                                           [](const QQuickItem *part) { return part->inherits("QQuickText"); });
        QVERIFY(textPart != parts.cend());
        QVERIFY2(ScreenPixels::contrast((*textPart)->property("color").value<QColor>(), plateColor) >= 4.5,
                 qPrintable(text));
    }
    click(entryNamed(longName)->objectName());
    QTRY_COMPARE(player.outputDevice(), QByteArray("lyrabox_long_name"));

    QTRY_VERIFY(menuClosed());
    click(u"outputDeviceOption"_s);
    QTRY_VERIFY(entryNamed(longName));
    QVERIFY(entryNamed(longName)->property("checked").toBool());
    QVERIFY(!item(u"outputDevice0"_s)->property("checked").toBool());
    click(u"outputDevice0"_s);
    QTRY_VERIFY(player.outputDevice().isEmpty());

    // Headphones plugged in while the sheet is open: the menu lists them when it opens.
    QProcess plugged;
    plugged.start(u"pactl"_s, {u"load-module"_s, u"module-null-sink"_s, u"sink_name=lyrabox_plugged_in"_s,
                               u"sink_properties=device.description=耳机"_s});
    QVERIFY(plugged.waitForFinished() && plugged.exitCode() == 0);
    const QString pluggedModule = QString::fromUtf8(plugged.readAllStandardOutput()).trimmed();
    const auto unplug = qScopeGuard([pluggedModule] { QProcess::execute(u"pactl"_s, {u"unload-module"_s, pluggedModule}); });
    QTRY_VERIFY(listed(u"耳机"_s));
    QTRY_VERIFY(menuClosed());
    click(u"outputDeviceOption"_s);
    QTRY_VERIFY2(entryNamed(u"耳机"_s), "the new device is not in the menu");

    QTest::keyClick(m_window, Qt::Key_Escape);
    QTest::keyClick(m_window, Qt::Key_Escape);
    QTRY_VERIFY(!sheet(u"moreOptionsSheet"_s)->property("visible").toBool());
}

// The point of the seek bar where a press means that fraction of the song: the knob's centre
// travels the groove less the knob's width.
static QPointF alongTheBar(const QQuickItem *slider, double fraction)
{
    const auto *knob = slider->property("handle").value<QQuickItem *>();
    const qreal knobWidth = knob ? knob->width() : 0;
    return {slider->property("leftPadding").toReal() + knobWidth / 2
                + fraction * (slider->property("availableWidth").toReal() - knobWidth),
            slider->height() / 2};
}

void TestNowPlayingScreen::sliderClickWithoutMoveDoesNotSeek()
{
    AudioPlayerService &player = AudioPlayerService::shared();
    player.pause();
    player.seek(9.0);
    QTRY_COMPARE(player.currentTime(), 9.0);
    QQuickItem *slider = item(u"progressSlider"_s);
    QVERIFY(slider);
    // A bar of no height takes no press at all: the pointer must have something to hold.
    QVERIFY2(slider->height() >= 16 && slider->width() >= 16,
             qPrintable(u"the seek bar is %1×%2 px"_s.arg(slider->width()).arg(slider->height())));
    // A press and release on the knob itself, where it rests.
    QVERIFY(ScreenDriver(m_window).click(slider, alongTheBar(slider, slider->property("visualPosition").toReal())));
    // A seek would have been asked for with the release.
    QCoreApplication::sendPostedEvents();
    // The knob grows under the press and the hand hits a whole pixel: the song may move by two
    // pixels' worth, no further.
    const double secondsPerPixel = player.duration() / slider->property("availableWidth").toReal();
    QVERIFY2(std::abs(player.currentTime() - 9.0) <= 2 * secondsPerPixel, qPrintable(QString::number(player.currentTime())));
}

void TestNowPlayingScreen::sliderDragSeeksWhereReleased_data()
{
    QTest::addColumn<bool>("throughEqualizer");
    QTest::addRow("media player") << false;
    QTest::addRow("equalizer engine") << true;
}

// A user takes the bar at 70 %, drags it back and forth and lets go there: the elapsed time follows
// the hand, nothing is sought meanwhile, and then the player and what is heard go on from there.
void TestNowPlayingScreen::sliderDragSeeksWhereReleased()
{
    QFETCH(bool, throughEqualizer);
    const QString sink = qEnvironmentVariable("LYRABOX_TEST_PULSE_SINK");
    if (sink.isEmpty())
        QSKIP("no sink of the test session to listen to (tests/support/test-session.sh makes it)");
    EqualizerService &equalizer = EqualizerService::shared();
    const bool equalizerBefore = equalizer.isEnabled();
    const auto restore = qScopeGuard([&] { equalizer.setIsEnabled(equalizerBefore); });
    equalizer.setIsEnabled(throughEqualizer);
    // The cases after this one look at the library's songs and their lyrics.
    const auto backToTheLibrary = qScopeGuard([] {
        const QList<Song> songs = LyraboxViewModel::shared().catalog().allSongs();
        AudioPlayerService::shared().playSong(songs.at(0), songs);
        AudioPlayerService::shared().pause();
    });

    // Six tones of five seconds: the pitch heard tells where in the song the sound comes from.
    const QList<double> steps{300, 400, 500, 600, 800, 1000};
    AudioFixtures fixtures;
    const QString file = fixtures.toneSequence(u"steps.flac"_s, steps, 5.0);
    QVERIFY(!file.isEmpty());
    const Song song(Song::Source::Imported, u"steps"_s, u"台阶"_s, u"发生器"_s, u"合成"_s, u"album_steps"_s, 30.0, 0,
                    QDateTime::currentDateTimeUtc(), std::nullopt, QUrl::fromLocalFile(file));
    AudioPlayerService &player = AudioPlayerService::shared();
    player.playSong(song, {song});
    QTRY_VERIFY(player.isPlaying() && player.duration() > 29.0 && player.currentTime() > 0.2);
    if (!item(u"nowPlayingView"_s))
        open();
    viewModel()->setCurrentPage(1);
    MonitorRecording recording(sink, 20);
    QVERIFY(recording.started());

    QQuickItem *slider = nullptr;
    QTRY_VERIFY((slider = item(u"progressSlider"_s)));
    const QQuickItem *elapsed = item(u"elapsedTime"_s);
    QVERIFY(elapsed);
    ScreenDriver driver(m_window);
    QVERIFY(driver.press(slider, alongTheBar(slider, 0.72)));
    auto letGo = qScopeGuard([&] { driver.release(); });
    driver.moveTo(slider, alongTheBar(slider, 0.42));
    // 0.42 of 30 s.
    QTRY_COMPARE(elapsed->property("text").toString(), u"0:12"_s);
    QVERIFY(player.currentTime() < 5.0);
    driver.moveTo(slider, alongTheBar(slider, 0.72));
    QTRY_COMPARE(elapsed->property("text").toString(), u"0:21"_s);
    QVERIFY(player.currentTime() < 5.0);
    letGo.dismiss();
    driver.release();

    QTRY_VERIFY2(player.currentTime() > 21.0 && player.currentTime() < 23.0, qPrintable(QString::number(player.currentTime())));
    // The player holds still for the moment of the seek, then plays on.
    QTRY_VERIFY(player.isPlaying());
    // Heard: the fifth tone (20 to 25 s), once the sound before the seek has left the server.
    const qsizetype releasedAt = recording.recordedFrames();
    QTRY_VERIFY(recording.recordedFrames() > releasedAt + MonitorRecording::rate);
    const std::vector<float> heard = recording.last(0.4);
    QVERIFY2(rootMeanSquare(heard) > 0.02, qPrintable(QString::number(rootMeanSquare(heard))));
    const double pitch = medianPitch(heard, 2, MonitorRecording::rate);
    QVERIFY2(std::abs(pitch - steps.at(4)) < 20, qPrintable(QString::number(pitch)));
    QTRY_COMPARE(elapsed->property("text").toString().left(3), u"0:2"_s);
}

void TestNowPlayingScreen::lyricsPageFrameTimes_data()
{
    // Blurred lines are the default look; the figure without blur shows what the blur costs.
    QTest::addColumn<bool>("blur");
    QTest::addRow("blurred lines") << true;
    QTest::addRow("sharp lines") << false;
}

void TestNowPlayingScreen::lyricsPageFrameTimes()
{
    QFETCH(bool, blur);
    ThemeService &appearance = ThemeService::shared();
    const bool blurBefore = appearance.lyricsBlurEnabled();
    const auto restoreBlur = qScopeGuard([&] { appearance.assignLyricsBlurEnabled(blurBefore); });
    appearance.assignLyricsBlurEnabled(blur);
    AudioPlayerService &player = AudioPlayerService::shared();
    viewModel()->setCurrentPage(2);
    player.seek(0);
    player.play();
    QTRY_VERIFY(player.isPlaying());

    QList<qint64> intervals;
    QElapsedTimer clock;
    clock.start();
    qint64 last = -1;
    // Frames are reported from the render thread, queued to this receiver; it goes away with the
    // locals it writes, and with it any report still queued.
    QObject receiver;
    connect(m_window, &QQuickWindow::frameSwapped, &receiver, [&] {
        const qint64 now = clock.nsecsElapsed();
        if (last >= 0)
            intervals << (now - last);
        last = now;
    });
    // Keep the window drawing every frame, as a running animation does.
    QTimer updates;
    connect(&updates, &QTimer::timeout, m_window, &QQuickWindow::update);
    updates.start(0);
    // About three seconds of frames at the display's rate, however long a busy machine needs.
    QTRY_VERIFY_WITH_TIMEOUT(intervals.size() >= 180, 60000);
    updates.stop();
    receiver.disconnect();
    m_window->disconnect(&receiver);
    std::sort(intervals.begin(), intervals.end());
    const auto ms = [](qint64 ns) { return double(ns) / 1e6; };
    qInfo().noquote() << u"lyrics page frames (%1): %2, median %3 ms, 95th percentile %4 ms, worst %5 ms"_s
                             .arg(QString::fromLatin1(QTest::currentDataTag()))
                             .arg(intervals.size())
                             .arg(ms(intervals.at(intervals.size() / 2)), 0, 'f', 1)
                             .arg(ms(intervals.at(intervals.size() * 95 / 100)), 0, 'f', 1)
                             .arg(ms(intervals.last()), 0, 'f', 1);
    player.pause();
}

void TestNowPlayingScreen::everyPageAndSheetInEveryTheme_data()
{
    ThemeRows::add();
}

void TestNowPlayingScreen::everyPageAndSheetInEveryTheme()
{
    QFETCH(ThemeType::Value, theme);
    AudioPlayerService &player = AudioPlayerService::shared();
    if (!player.currentSong()) {
        const QList<Song> songs = LyraboxViewModel::shared().catalog().allSongs();
        player.playSong(songs.at(0), songs);
    }
    // A new theme builds the container, and the player with it, afresh.
    QVERIFY(ScreenDriver(m_window).switchTheme(theme));
    if (!item(u"nowPlayingView"_s))
        open();
    NowPlayingViewModel *model = viewModel();
    QTRY_VERIFY(model->hasTimedLyrics());
    player.pause();
    player.seek(12.0);

    for (int page : {1, 2, 0}) {
        model->setCurrentPage(page);
        shoot(QStringList{u"queue"_s, u"cover"_s, u"lyrics"_s}.at(page));
    }
    model->setCurrentPage(1);

    const QList<QPair<QString, QString>> sheets{{u"sleepTimerButton"_s, u"sleepTimerSheet"_s},
                                                {u"moreOptionsButton"_s, u"moreOptionsSheet"_s}};
    for (const auto &[button, name] : sheets) {
        click(button);
        QTRY_VERIFY(sheet(name)->property("opened").toBool());
        shoot(name);
        // A click outside the sheet closes it.
        QTest::mouseClick(m_window, Qt::LeftButton, {}, QPoint(m_window->width() / 2, 20));
        QTRY_VERIFY(!sheet(name)->property("visible").toBool());
    }
    for (const auto &[option, name] : {QPair<QString, QString>{u"lyricsOffsetOption"_s, u"lyricsOffsetSheet"_s},
                                      QPair<QString, QString>{u"equalizerOption"_s, u"equalizerSheet"_s}}) {
        click(u"moreOptionsButton"_s);
        click(option);
        QTRY_VERIFY(sheet(name)->property("opened").toBool());
        shoot(name);
        QTest::keyClick(m_window, Qt::Key_Escape);
        QTRY_VERIFY(!sheet(name)->property("visible").toBool());
    }
}

QTEST_MAIN(TestNowPlayingScreen)
#include "tst_nowplayingscreen.moc"
