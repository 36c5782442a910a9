#include "support/ImportedLibraryFixture.h"
#include "support/QuickItemSearch.h"
#include "support/ScreenDriver.h"
#include "support/ScreenPixels.h"
#include "support/ScreenTestApp.h"
#include "support/ThemeRows.h"

#include "platform/AnimationClock.h"
#include "platform/AppPaths.h"
#include "platform/DefaultsStore.h"
#include "platform/NotificationCenter.h"
#include "services/library/PlaylistService.h"
#include "services/player/AudioPlayerService.h"
#include "services/theme/ThemeManager.h"
#include "services/theme/ThemeService.h"
#include "viewmodels/root/ContentViewModel.h"
#include "viewmodels/root/LyraboxViewModel.h"
#include "viewmodels/common/ProgressSlider.h"
#include "viewmodels/miniplayer/MiniPlayerViewModel.h"
#include "viewmodels/unplaced/ThemedNowPlayingViewModel.h"

#include <QDir>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QtMath>
#include <QtQml/qqmlextensionplugin.h>

#include <cmath>
#include <memory>

Q_IMPORT_QML_PLUGIN(LyraboxPlugin)

using namespace Qt::Literals::StringLiterals;

// The floating mini player in the real application window under Xvfb, driven with real mouse
// events: where it first shows, a tap, a long press and drag to an edge, the place kept in the
// settings and after a rebuild, a shrunk window, the control fan's badges acting on the player
// and the locate notice. Screenshots per theme go to tests/screens/miniplayer-<theme>-<what>.png.
class TestMiniPlayer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void showsAtTheDefaultPlaceAndATapOpensNowPlaying();
    void longPressThenDragSnapsToTheEdgeAndKeepsThePlace();
    void aShrunkWindowKeepsTheDiscInside();
    void fanBadgesActOnThePlayer();
    void locateSelectsTheLibraryTab();
    void theDiscTurnsOnlyWhileSeen();
    void themedPlayerSeeksOnReleaseAndActsOnThePlayer();
    void themedPlayerDismissDrag_data();
    void themedPlayerDismissDrag();
    void progressRingIsShadedAroundTheTurn_data();
    void progressRingIsShadedAroundTheTurn();
    void everyTheme_data();
    void everyTheme();

private:
    QQuickItem *item(const QString &objectName) const;
    QQuickItem *disc() const { return item(u"miniPlayerDisc"_s); }
    MiniPlayerViewModel *miniPlayer() const;
    ContentViewModel *tabs() const;
    // The disc's centre in the window, once it has come to rest.
    QPointF restingCentre() const;
    // A left-button drag through the points, in small steps.
    void swipe(const QList<QPointF> &points);
    void shoot(const QString &name);
    // The theme-styled player, shown over the whole window in the application's engine.
    std::unique_ptr<QQuickItem> showThemedPlayer();

    std::unique_ptr<ScreenTestApp> m_app;
    QQuickWindow *m_window = nullptr;
};

QQuickItem *TestMiniPlayer::item(const QString &objectName) const
{
    return QuickItemSearch::find(m_window->contentItem(), objectName);
}

MiniPlayerViewModel *TestMiniPlayer::miniPlayer() const
{
    QQuickItem *view = item(u"miniPlayerView"_s);
    return view ? view->property("viewModel").value<MiniPlayerViewModel *>() : nullptr;
}

ContentViewModel *TestMiniPlayer::tabs() const
{
    QQuickItem *root = item(u"themedRootView"_s);
    return root ? root->findChild<ContentViewModel *>() : nullptr;
}

QPointF TestMiniPlayer::restingCentre() const
{
    QQuickItem *target = disc();
    if (!target)
        return {-1, -1};
    QPointF previous(-1, -1);
    QPointF centre;
    // The disc springs into place: wait until two looks agree.
    for (int i = 0; i < 100; ++i) {
        centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        if (centre == previous)
            break;
        previous = centre;
        // Pacing a real mouse, which aims at where the disc came to rest.
        QTest::qWait(30);
    }
    return centre;
}

void TestMiniPlayer::swipe(const QList<QPointF> &points)
{
    QTest::mousePress(m_window, Qt::LeftButton, {}, points.first().toPoint());
    for (qsizetype leg = 1; leg < points.size(); ++leg) {
        const QPointF from = points[leg - 1];
        const QPointF to = points[leg];
        for (int step = 1; step <= 10; ++step)
            QTest::mouseMove(m_window, (from + (to - from) * step / 10.0).toPoint(), 5);
    }
    QTest::mouseRelease(m_window, Qt::LeftButton, {}, points.last().toPoint());
}

void TestMiniPlayer::shoot(const QString &name)
{
    const QString theme = ThemeType::rawValue(ThemeManager::shared().currentThemeType());
    QVERIFY(ScreenDriver(m_window).screenshot(u"miniplayer-%1-%2"_s.arg(theme, name), 350));
}

std::unique_ptr<QQuickItem> TestMiniPlayer::showThemedPlayer()
{
    QQmlEngine *engine = qmlEngine(m_window->contentItem()->childItems().first());
    if (!engine)
        return nullptr;
    QQmlComponent component(engine, QUrl(u"qrc:/Lyrabox/qml/views/unplaced/ThemedNowPlayingView.qml"_s));
    std::unique_ptr<QObject> object(component.createWithInitialProperties(
        {{u"theme"_s, QVariant::fromValue(ThemeManager::shared().currentTheme())}}));
    auto *view = qobject_cast<QQuickItem *>(object.get());
    if (!view)
        return nullptr;
    object.release();
    view->setParentItem(m_window->contentItem());
    view->setSize(m_window->contentItem()->size());
    view->setZ(100);
    return std::unique_ptr<QQuickItem>(view);
}

void TestMiniPlayer::initTestCase()
{
    m_app = std::make_unique<ScreenTestApp>();
    QVERIFY(ImportedLibraryFixture::write(AppPaths::documentsDirectory(), AppPaths::applicationSupportDirectory(),
                                          ImportedLibraryFixture::generated(4)));

    QVERIFY(m_app->start());
    m_window = m_app->window();
    QTRY_COMPARE(LyraboxViewModel::shared().catalog().allSongs().size(), 4);

    // No song yet: no mini player.
    QVERIFY(!disc());
    const QList<Song> songs = LyraboxViewModel::shared().catalog().allSongs();
    AudioPlayerService::shared().playSong(songs.at(0), songs);
    QTRY_VERIFY(AudioPlayerService::shared().isPlaying());
    QTRY_VERIFY(disc() && miniPlayer());
}

void TestMiniPlayer::init()
{
    QTest::failOnWarning(QRegularExpression(u"qrc:/Lyrabox|QQmlComponent|Binding loop|Could not convert"_s));
    ThemeService::shared().clearMiniPlayerPosition();
    if (m_window->width() != 430 || m_window->height() != 900) {
        m_window->resize(430, 900);
        QTRY_COMPARE(m_window->width(), 430);
    }
}

void TestMiniPlayer::showsAtTheDefaultPlaceAndATapOpensNowPlaying()
{
    QQuickItem *layer = item(u"miniPlayerView"_s);
    QVERIFY(layer);
    const QPointF expected = layer->mapToScene(QPointF(layer->width() - 48, layer->height() - 157));
    QCOMPARE(restingCentre(), expected);

    QTest::mouseClick(m_window, Qt::LeftButton, {}, restingCentre().toPoint());
    QTRY_VERIFY(tabs()->showNowPlaying());
    QTRY_VERIFY(item(u"nowPlayingView"_s));
    tabs()->setShowNowPlaying(false);
    QTRY_VERIFY(!item(u"nowPlayingView"_s));
}

void TestMiniPlayer::longPressThenDragSnapsToTheEdgeAndKeepsThePlace()
{
    QQuickItem *layer = item(u"miniPlayerView"_s);
    const QPointF start = restingCentre();
    const QPointF layerOrigin = layer->mapToScene(QPointF(0, 0));

    QTest::mousePress(m_window, Qt::LeftButton, {}, start.toPoint());
    QTRY_VERIFY(miniPlayer()->gesture()->isDragging());
    QTRY_COMPARE(disc()->scale(), 1.1);
    // Toward the left edge and up; the last stretch lies inside the snap zone.
    const QPointF end = layerOrigin + QPointF(70, 300);
    for (int step = 1; step <= 10; ++step)
        QTest::mouseMove(m_window, (start + (end - start) * step / 10.0).toPoint(), 5);
    QVERIFY(!tabs()->showNowPlaying());
    QVERIFY(!ThemeService::shared().miniPlayerPosition());
    QTest::mouseRelease(m_window, Qt::LeftButton, {}, end.toPoint());

    QTRY_VERIFY(!miniPlayer()->gesture()->isDragging());
    QVERIFY(!tabs()->showNowPlaying());
    const QPointF landed(41, 300);
    QCOMPARE(restingCentre(), layerOrigin + landed);
    QCOMPARE(ThemeService::shared().miniPlayerPosition(), std::optional(landed));

    // The place is on disk: a fresh settings store reads it back, as after a restart.
    DefaultsStore reread(DefaultsStore::shared().filePath());
    ThemeService restarted(reread, ThemeManager::shared());
    QCOMPARE(restarted.miniPlayerPosition(), std::optional(landed));

    // A rebuilt mini player shows at the kept place.
    LyraboxViewModel::shared().refreshUI();
    QTRY_VERIFY(disc());
    QCOMPARE(restingCentre(), layerOrigin + landed);
}

void TestMiniPlayer::aShrunkWindowKeepsTheDiscInside()
{
    ThemeService::shared().setMiniPlayerPosition(QPointF(380, 800));
    QTRY_VERIFY(restingCentre().x() > 300);

    m_window->resize(320, 480);
    QTRY_COMPARE(m_window->height(), 480);
    // The layout follows the window on a later frame.
    const QRectF inside(31, 31, 320 - 62, 480 - 62);
    QTRY_VERIFY(inside.contains(restingCentre()));
    // The stored place is left as it was.
    QCOMPARE(ThemeService::shared().miniPlayerPosition(), std::optional(QPointF(380, 800)));

    m_window->resize(430, 900);
    QTRY_COMPARE(m_window->height(), 900);
    QTRY_COMPARE(restingCentre(), item(u"miniPlayerView"_s)->mapToScene(QPointF(380, 800)));
}

void TestMiniPlayer::fanBadgesActOnThePlayer()
{
    AudioPlayerService &player = AudioPlayerService::shared();
    PlaylistService &playlists = PlaylistService::shared();
    QTRY_VERIFY(player.isPlaying());
    const QPointF centre = restingCentre();

    // At the default place the fan opens to the left: a swipe straight left lands on play/pause.
    swipe({centre, centre - QPointF(92, 0)});
    QTRY_VERIFY(!player.isPlaying());
    QVERIFY(!miniPlayer()->gesture()->isControlMode());
    QTRY_VERIFY(item(u"discPaused"_s)->isVisible());

    // A right click keeps the fan open; a click on the favourite badge toggles the favourite.
    const Song song = *player.currentSong();
    QVERIFY(!playlists.isFavorite(song));
    QTest::mouseClick(m_window, Qt::RightButton, {}, centre.toPoint());
    QTRY_VERIFY(miniPlayer()->gesture()->isControlMode());
    QQuickItem *favorite = item(u"fanBadge_favorite"_s);
    QVERIFY(favorite);
    QTRY_COMPARE(favorite->property("symbol").toString(), u"heart"_s);
    QTRY_COMPARE(item(u"controlFan"_s)->scale(), 1.0);
    QTest::mouseClick(m_window, Qt::LeftButton, {},
                      favorite->mapToScene(QPointF(favorite->width() / 2, favorite->height() / 2)).toPoint());
    QTRY_VERIFY(playlists.isFavorite(song));
    QTRY_VERIFY(!miniPlayer()->gesture()->isControlMode());
    QTRY_COMPARE(item(u"fanBadge_favorite"_s)->property("symbol").toString(), u"heart.fill"_s);

    // Next: a swipe that opens the fan, then travels up to the next badge.
    swipe({centre, centre + QPointF(-79.7, -46)});
    QTRY_VERIFY(player.currentSong() && player.currentSong()->id() != song.id());
    QCOMPARE(player.currentSong()->id(), LyraboxViewModel::shared().catalog().allSongs().at(1).id());

    // The favourite is taken back for the tests that follow.
    playlists.toggleFavorite(song);
    QVERIFY(!playlists.isFavorite(song));
    player.play();
    QTRY_VERIFY(player.isPlaying());
}

void TestMiniPlayer::locateSelectsTheLibraryTab()
{
    tabs()->handleTabSelection(ContentViewModel::Tab::Playlists);
    QSignalSpy located(&NotificationCenter::shared(), &NotificationCenter::miniPlayerLocateCurrentSong);
    const QPointF centre = restingCentre();

    // The fan opens only on a sideways swipe; then the pointer travels down to the locate badge.
    swipe({centre, centre - QPointF(30, 0), centre + QPointF(-46, 79.7)});
    QTRY_COMPARE(located.size(), 1);
    QCOMPARE(located.first().at(0).toString(), AudioPlayerService::shared().currentSong()->id());
    QCOMPARE(located.first().at(1).toBool(), false);
    QCOMPARE(tabs()->selectedTab(), ContentViewModel::Tab::Library);
}

// The disc turns on the shared animation clock while it can be seen. Under the now-playing screen
// the tabs and the mini player are not drawn and the disc stands still; with the window hidden the
// clock itself stops.
void TestMiniPlayer::theDiscTurnsOnlyWhileSeen()
{
    AudioPlayerService::shared().play();
    QTRY_VERIFY(AudioPlayerService::shared().isPlaying());
    QObject *turn = QuickItemSearch::findObject(m_window->contentItem(), u"discTurn"_s);
    QVERIFY(turn);
    QTRY_VERIFY(turn->property("running").toBool());
    QQuickItem *picture = item(u"discPicture"_s);
    QVERIFY(picture);
    QSignalSpy turned(picture, &QQuickItem::rotationChanged);
    QVERIFY(turned.wait());

    tabs()->setShowNowPlaying(true);
    QTRY_VERIFY(item(u"nowPlayingView"_s));
    QVERIFY(!item(u"contentColumn"_s)->isVisible());
    QVERIFY(!turn->property("running").toBool());
    AnimationClock &clock = AnimationClock::shared();
    // The player's level bars keep the clock going; the disc takes no step of it.
    QVERIFY(clock.isRunning());
    QSignalSpy ticks(&clock, &AnimationClock::ticked);
    turned.clear();
    QVERIFY(ticks.wait());
    QVERIFY(ticks.wait());
    QCOMPARE(turned.count(), 0);

    tabs()->setShowNowPlaying(false);
    QTRY_VERIFY(!item(u"nowPlayingView"_s));
    QVERIFY(item(u"contentColumn"_s)->isVisible());
    QVERIFY(turned.wait());

    m_window->hide();
    QTRY_VERIFY(!clock.isRunning());
    QVERIFY(AudioPlayerService::shared().isPlaying());
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    QTRY_VERIFY(clock.isRunning());
}

void TestMiniPlayer::themedPlayerSeeksOnReleaseAndActsOnThePlayer()
{
    AudioPlayerService &player = AudioPlayerService::shared();
    const QList<Song> songs = LyraboxViewModel::shared().catalog().allSongs();
    player.playSong(songs.at(0), songs);
    QTRY_VERIFY(player.isPlaying() && player.duration() > 0);

    std::unique_ptr<QQuickItem> view = showThemedPlayer();
    QVERIFY(view);
    QTRY_COMPARE(item(u"themedTitle"_s)->property("text").toString(), songs.at(0).title());
    QCOMPARE(item(u"themedArtist"_s)->property("text").toString(), songs.at(0).artist());

    // Pause first, so that the time only moves by the seek.
    QTest::mouseClick(m_window, Qt::LeftButton, {}, item(u"themedPlayButton"_s)->mapToScene(QPointF(40, 40)).toPoint());
    QTRY_VERIFY(!player.isPlaying());
    const double before = player.currentTime();

    // Nothing reaches the player while the finger moves; the label follows the finger.
    QQuickItem *bar = item(u"themedProgressBar"_s);
    const QPointF start = bar->mapToScene(QPointF(bar->width() * 0.1, bar->height() / 2));
    const QPointF end = bar->mapToScene(QPointF(bar->width() * 0.5, bar->height() / 2));
    QTest::mousePress(m_window, Qt::LeftButton, {}, start.toPoint());
    for (int step = 1; step <= 5; ++step)
        QTest::mouseMove(m_window, (start + (end - start) * step / 5.0).toPoint(), 5);
    auto *model = view->property("viewModel").value<ThemedNowPlayingViewModel *>();
    QVERIFY(model);
    QVERIFY(model->isDragging());
    QCOMPARE(player.currentTime(), before);
    QCOMPARE(item(u"themedElapsed"_s)->property("text").toString(),
             ProgressSlider::formatTime(model->barProgress() * player.duration()));
    QTest::mouseRelease(m_window, Qt::LeftButton, {}, end.toPoint());
    QTRY_VERIFY(std::abs(player.currentTime() - player.duration() * 0.5) < player.duration() * 0.05);
    QVERIFY(!model->isDragging());

    QTest::mouseClick(m_window, Qt::LeftButton, {}, item(u"themedNextButton"_s)->mapToScene(QPointF(26, 26)).toPoint());
    QTRY_COMPARE(item(u"themedTitle"_s)->property("text").toString(), songs.at(1).title());
    player.pause();
    QTRY_VERIFY(!player.isPlaying());
    QTest::mouseClick(m_window, Qt::LeftButton, {}, item(u"themedPlayButton"_s)->mapToScene(QPointF(40, 40)).toPoint());
    QTRY_VERIFY(player.isPlaying());

    // A real swipe down over the cover closes the screen.
    QSignalSpy dismissed(view.get(), SIGNAL(dismissRequested()));
    QQuickItem *cover = item(u"themedCover"_s);
    const QPointF top = cover->mapToScene(QPointF(cover->width() / 2, cover->height() / 4));
    swipe({top, top + QPointF(0, 200)});
    QTRY_COMPARE(dismissed.size(), 1);
}

void TestMiniPlayer::themedPlayerDismissDrag_data()
{
    QTest::addColumn<QList<QPointF>>("moves");
    QTest::addColumn<double>("offsetBeforeRelease");
    QTest::addColumn<bool>("dismisses");

    QTest::addRow("150 points down springs back") << QList<QPointF>{{0, 80}, {0, 150}} << 150.0 << false;
    QTest::addRow("151 points down closes") << QList<QPointF>{{0, 80}, {0, 151}} << 151.0 << true;
    QTest::addRow("down, then above the start keeps the last downward distance")
        << QList<QPointF>{{0, 100}, {0, 4}, {0, -20}} << 4.0 << false;
    QTest::addRow("less than 10 points does not start") << QList<QPointF>{{3, 5}, {6, 7}} << 0.0 << false;
    QTest::addRow("mostly sideways moves only by the downward part") << QList<QPointF>{{120, 12}} << 12.0 << false;
}

void TestMiniPlayer::themedPlayerDismissDrag()
{
    QFETCH(QList<QPointF>, moves);
    QFETCH(double, offsetBeforeRelease);
    QFETCH(bool, dismisses);

    ThemedNowPlayingViewModel model(AudioPlayerService::shared());
    QSignalSpy dismissed(&model, &ThemedNowPlayingViewModel::dismissRequested);
    for (const QPointF &move : moves)
        model.moveDismissDrag(move.x(), move.y());
    QCOMPARE(model.gestureOffset(), offsetBeforeRelease);
    model.endDismissDrag(moves.last().x(), moves.last().y());
    QCOMPARE(model.gestureOffset(), 0.0);
    QCOMPARE(dismissed.size(), dismisses ? 1 : 0);
}

void TestMiniPlayer::progressRingIsShadedAroundTheTurn_data()
{
    ThemeRows::add("type");
}

void TestMiniPlayer::progressRingIsShadedAroundTheTurn()
{
    QFETCH(ThemeType::Value, type);
    ThemeManager::shared().setCurrentThemeType(type);
    QTRY_VERIFY(disc() && miniPlayer());
    AudioPlayerService &player = AudioPlayerService::shared();
    player.pause();
    QTRY_VERIFY(player.duration() > 0);
    player.seek(player.duration() * 0.9);
    QTRY_VERIFY(disc()->property("progress").toReal() > 0.85);
    const QPointF centre = restingCentre();
    shoot(u"ring"_s);
    const QColor primary = ThemeManager::shared().currentTheme().primaryColor;
    const auto far = [&](const QColor &a, const QColor &b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
    };
    // What the ring's band (radius 28 to 31) shows at an angle clockwise from twelve o'clock: of
    // the pixels across it, the one nearest the colour (the band's edges fall between pixels).
    const QImage shot = m_window->grabWindow();
    const auto drawnAt = [&](double degrees) {
        const QPointF way(std::sin(qDegreesToRadians(degrees)), -std::cos(qDegreesToRadians(degrees)));
        QColor nearest = ScreenPixels::drawnAt(shot, centre + way * 28);
        for (double radius = 28.5; radius <= 31; radius += 0.5)
            if (const QColor drawn = ScreenPixels::drawnAt(shot, centre + way * radius); far(drawn, primary) < far(nearest, primary))
                nearest = drawn;
        return nearest;
    };
    // Full at six o'clock, fainter towards twelve, alike on both sides of six.
    const QColor six = drawnAt(180);
    const QColor start = drawnAt(15);
    QVERIFY2(far(six, primary) <= 24, qPrintable(six.name() + u" at six, the colour is "_s + primary.name()));
    QVERIFY2(far(start, six) >= 30, qPrintable(start.name() + u" near twelve, "_s + six.name() + u" at six"_s));
    QVERIFY2(far(drawnAt(90), drawnAt(270)) <= 24, qPrintable(drawnAt(90).name() + u" at three, "_s + drawnAt(270).name()
                                                             + u" at nine"_s));
    // Past the progress only the faint track shows.
    QVERIFY2(far(drawnAt(345), start) >= 30, qPrintable(drawnAt(345).name()));
    ThemeManager::shared().setCurrentThemeType(ThemeType::Classic);
}

void TestMiniPlayer::everyTheme_data()
{
    ThemeRows::add("type");
}

void TestMiniPlayer::everyTheme()
{
    QFETCH(ThemeType::Value, type);
    ThemeManager::shared().setCurrentThemeType(type);
    QTRY_VERIFY(disc() && miniPlayer());
    AudioPlayerService &player = AudioPlayerService::shared();
    player.play();
    QTRY_VERIFY(player.isPlaying());
    QTRY_VERIFY(miniPlayer()->isSpinning());
    shoot(u"playing"_s);

    QTest::mouseClick(m_window, Qt::RightButton, {}, restingCentre().toPoint());
    QTRY_VERIFY(miniPlayer()->gesture()->isControlMode());
    shoot(u"fan"_s);
    QTest::mouseClick(m_window, Qt::RightButton, {}, restingCentre().toPoint());
    QTRY_VERIFY(!miniPlayer()->gesture()->isControlMode());

    player.pause();
    QTRY_VERIFY(item(u"discPaused"_s)->isVisible());
    shoot(u"paused"_s);

    std::unique_ptr<QQuickItem> themedPlayer = showThemedPlayer();
    QVERIFY(themedPlayer);
    QCOMPARE(item(u"cassettePicture"_s)->isVisible(), type != ThemeType::Neumorphism);
    shoot(u"themed-player"_s);
    themedPlayer.reset();
    ThemeManager::shared().setCurrentThemeType(ThemeType::Classic);
}

QTEST_MAIN(TestMiniPlayer)
#include "tst_miniplayer.moc"
