/*
 * Checks that AppServices, when destroyed, takes down the shared services in the reverse of their
 * dependency order while QCoreApplication still exists. It also checks that destroying it while a
 * song plays leaves no "audio decode" or "null output" thread behind. initTestCase sets the
 * environment and serves a silent WAV over a local HTTP server, and init confirms no decode thread
 * is left over from an earlier test. Each test builds AppServices inside a TestHome, then destroys
 * it with services.reset().
 */
#include "support/ProcessActivity.h"
#include "support/SilentWav.h"
#include "support/TestHome.h"
#include "support/TestHttpServer.h"

#include "app/AppServices.h"

#include <QFile>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Thread names counted through ProcessActivity: both must appear during playback and both must
// reach zero after the owner goes.
const QString kDecodeThread = u"audio decode"_s;
const QString kOutputThread = u"null output"_s;

// The services in the order of their dependencies: each uses only services before it.
QList<QObject *> servicesInDependencyOrder()
{
    // The list is built anew on each call. The test compares the destruction order with this order
    // reversed, so entries must stay in the order AppServices makes them.
    return {
        &DefaultsStore::shared(),       &SystemAppearance::shared(),      &ThemeManager::shared(),
        &ThemeService::shared(),        &AppIconService::shared(),        &APIConfigService::shared(),
        &LyricsOffsetService::shared(), &SystemMusicLibrary::shared(),    &MultiSelectManager::shared(),
        &AnimationClock::shared(),      &EqualizerService::shared(),      &LocalMusicImportService::shared(),
        &MediaLibraryService::shared(), &PlaylistService::shared(),       &AudioPlayerService::shared(),
        &WebDAVService::shared(),       &OnlineMusicService::shared(),    &LyraboxViewModel::shared(),
        &SleepTimerService::shared(),   &BackendClient::shared(),         &LoggingService::shared(),
        &UpdateService::shared(),       &AnnouncementService::shared(),   &NavidromeService::shared(),
        &WebDAVStreamingService::shared(), &NotificationCenter::shared(), &PickerFolders::shared(),
        &PlaylistCoverStore::shared(),  &ToastCenter::shared(),           &CoveringSheets::shared(),
    };
}

// Names come from the meta-object, so two services of one class would look identical in the
// comparison.
QStringList namesOf(const QList<QObject *> &services)
{
    QStringList names;
    for (const QObject *service : services)
        names << QString::fromLatin1(service->metaObject()->className());
    return names;
}

Song songAt(const QUrl &address)
{
    // Only the address matters to the tests; the numeric fields are zero and the optional field is
    // empty.
    return Song(Song::Source::Imported, u"s"_s, u"歌曲"_s, u"歌手"_s, u"专辑"_s, u"album_s"_s, 0.0, 0, QDateTime::currentDateTimeUtc(),
                std::nullopt, address);
}

} // namespace

// The owner of the services: every service goes with it, the last made first, while the
// application object still exists; a song playing then ends with its audio threads.
class TestAppServices : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void servicesGoInTheReverseOfTheirMaking();
    void goingWhilePlayingEndsEveryAudioThread_data();
    void goingWhilePlayingEndsEveryAudioThread();

private:
    TestHttpServer m_server;
    // These same bytes are written to disk and served over HTTP, so every row plays identical
    // audio.
    QByteArray m_wav = silentWav(30);
};

void TestAppServices::initTestCase()
{
    // Set before any test builds AppServices.
    qputenv("LYRABOX_AUDIO_SINK", "null");
    qputenv("LYRABOX_COLOR_SCHEME", "light");
    // The server must be listening before m_server.url() can give the streamed row its address.
    QVERIFY(m_server.listen());
    // The handler reads m_wav through this, and the server is a member of the same object, so the
    // capture cannot outlive it.
    m_server.route("GET", u"/song.wav"_s, [this](const TestHttpRequest &request) {
        return TestHttpResponse::file(request, m_wav, "audio/wav");
    });
}

void TestAppServices::init()
{
    // A decode thread left by an earlier test would make the thread counts in the next test
    // meaningless.
    QCOMPARE(ProcessActivity::threadsNamed(kDecodeThread), 0);
}

void TestAppServices::servicesGoInTheReverseOfTheirMaking()
{
    const TestHome home;
    auto services = std::make_unique<AppServices>();
    const QStringList made = namesOf(servicesInDependencyOrder());
    QStringList destroyed;
    for (QObject *service : servicesInDependencyOrder()) {
        const QString name = QString::fromLatin1(service->metaObject()->className());
        // destroyed is captured by reference; this is sound because every signal fires inside
        // services.reset() below. QVERIFY inside the lambda records a failure if the application
        // object is already gone.
        connect(service, &QObject::destroyed, this, [&destroyed, name] {
            QVERIFY(QCoreApplication::instance());
            destroyed << name;
        });
    }

    services.reset();

    // Reversing made expresses "the last made goes first".
    QCOMPARE(destroyed, QStringList(made.crbegin(), made.crend()));
}

void TestAppServices::goingWhilePlayingEndsEveryAudioThread_data()
{
    QTest::addColumn<bool>("streamed");
    QTest::addColumn<bool>("equalizerOn");
    QTest::addRow("local file") << false << false;
    QTest::addRow("local file through the equalizer") << false << true;
    QTest::addRow("network stream") << true << false;
}

void TestAppServices::goingWhilePlayingEndsEveryAudioThread()
{
    QFETCH(bool, streamed);
    QFETCH(bool, equalizerOn);
    const TestHome home;
    const QString file = home.filePath(u"song.wav"_s);
    QFile written(file);
    // The write must be complete, or the local rows would play a truncated file.
    QVERIFY(written.open(QIODevice::WriteOnly) && written.write(m_wav) == m_wav.size());
    written.close();
    auto services = std::make_unique<AppServices>();
    // Set after the services exist and before playback starts, so the equalizer row plays through
    // it.
    EqualizerService::shared().setIsEnabled(equalizerOn);
    AudioPlayerService &player = AudioPlayerService::shared();
    player.playSong(songAt(streamed ? m_server.url(u"/song.wav"_s) : QUrl::fromLocalFile(file)));
    QTRY_VERIFY(player.isPlaying());
    // Both threads must exist before the reset; otherwise the zero counts afterwards would prove
    // nothing.
    QTRY_VERIFY(ProcessActivity::threadsNamed(kDecodeThread) > 0 && ProcessActivity::threadsNamed(kOutputThread) > 0);

    // Destroys every service while the song is still playing.
    services.reset();

    // The threads are joined before the owner is gone; the kernel may list one a moment longer.
    QTRY_COMPARE(ProcessActivity::threadsNamed(kDecodeThread), 0);
    QTRY_COMPARE(ProcessActivity::threadsNamed(kOutputThread), 0);
}

QTEST_MAIN(TestAppServices)
#include "tst_appservices.moc"
