/*
 * Plays a silent WAV through a real AudioPlayerService whose output is a NullSink, either from a
 * local file or from a local test HTTP server, optionally with the equalizer on. It then calls
 * shutDownAudio and checks by thread name that the decode and output threads are gone.
 * initTestCase starts one server for all rows. Each row builds its own home, defaults, equalizer
 * and player, so no audio state carries between rows. Threads are counted through ProcessActivity
 * by name, so these names must match the ones the audio code gives its threads.
 */
#include "support/ProcessActivity.h"
#include "support/SilentWav.h"
#include "support/TestHome.h"
#include "support/TestHttpServer.h"

#include "platform/DefaultsStore.h"
#include "platform/audio/NullSink.h"
#include "services/equalizer/EqualizerService.h"
#include "services/player/AudioPlayerService.h"

#include <QNetworkAccessManager>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// If the audio code names its threads differently, the wait for these threads to appear times out
// and the row fails.
const QString kDecodeThread = u"audio decode"_s;
const QString kOutputThread = u"null output"_s;

Song songAt(const QUrl &address)
{
    // Only the address matters to the player here. The other fields just make a valid imported
    // song.
    return Song(Song::Source::Imported, u"s"_s, u"歌曲"_s, u"歌手"_s, u"专辑"_s, u"album_s"_s, 0.0, 0, QDateTime::currentDateTimeUtc(),
                std::nullopt, address);
}

} // namespace

// Quitting while a song plays ends every audio thread of the player and of the equalizer's engine
// while the application still runs, whichever road the song came by.
class QuitWhilePlayingTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void shutDownEndsEveryAudioThread_data();
    void shutDownEndsEveryAudioThread();

private:
    TestHttpServer m_server;
    // Built once, then written to disk and served over HTTP, so every row decodes the same bytes.
    QByteArray m_wav = silentWav(30);
};

void QuitWhilePlayingTest::initTestCase()
{
    // The server must be listening before routes are added and before url() is used to build a
    // stream address.
    QVERIFY(m_server.listen());
    m_server.route("GET", u"/song.wav"_s, [this](const TestHttpRequest &request) {
        return TestHttpResponse::file(request, m_wav, "audio/wav");
    });
}

void QuitWhilePlayingTest::shutDownEndsEveryAudioThread_data()
{
    QTest::addColumn<bool>("streamed");
    QTest::addColumn<bool>("equalizerOn");
    QTest::addRow("local file") << false << false;
    QTest::addRow("local file through the equalizer") << false << true;
    QTest::addRow("network stream") << true << false;
}

void QuitWhilePlayingTest::shutDownEndsEveryAudioThread()
{
    QFETCH(bool, streamed);
    QFETCH(bool, equalizerOn);
    TestHome home;
    const std::unique_ptr<DefaultsStore> defaults = home.openDefaults();
    QNetworkAccessManager network;
    // Shared by the equalizer and the player, so neither opens a real audio device.
    const auto silentOutput = [] { return std::make_unique<NullSink>(); };
    // Declared before the player, so it is destroyed after the player that holds a pointer to it.
    EqualizerService equalizer(*defaults, silentOutput);
    equalizer.setIsEnabled(equalizerOn);
    AudioPlayerService player({
        .defaults = defaults.get(),
        .network = &network,
        .sinkFactory = silentOutput,
        .artworkCacheDirectory = home.filePath(u"covers"_s),
        .clock = [] { return QDateTime::currentDateTimeUtc(); },
        .equalizer = &equalizer,
    });

    const QString file = home.filePath(u"song.wav"_s);
    QFile written(file);
    QVERIFY(written.open(QIODevice::WriteOnly) && written.write(m_wav) == m_wav.size());
    written.close();
    player.playSong(songAt(streamed ? m_server.url(u"/song.wav"_s) : QUrl::fromLocalFile(file)));
    // Playback starts asynchronously, so the test polls until the player reports playing.
    QTRY_VERIFY(player.isPlaying());
    // Both threads must exist before shutdown, or the zero counts below would prove nothing.
    QTRY_VERIFY(ProcessActivity::threadsNamed(kDecodeThread) > 0 && ProcessActivity::threadsNamed(kOutputThread) > 0);

    // The snapshot is saved while audio still runs, and only then is the audio shut down.
    player.persistPlaybackSnapshot();
    player.shutDownAudio();
    // The threads are joined before shutDownAudio() returns; the kernel may list one a moment longer.
    QTRY_COMPARE(ProcessActivity::threadsNamed(kDecodeThread), 0);
    QTRY_COMPARE(ProcessActivity::threadsNamed(kOutputThread), 0);
}

QTEST_GUILESS_MAIN(QuitWhilePlayingTest)
#include "tst_quitwhileplaying.moc"
