/*
 * Exercises the audio output side: SampleRing buffering, and the WavSink and NullSink sinks. The
 * ring tests push a counting ramp through small rings and check order, positions and discarding.
 * The WavSink test decodes a generated tone, feeds it to the sink and decodes the written file
 * back to compare samples. The NullSink tests check that consumption follows its PacingClock, that
 * an empty running sink reports an underrun, and that a paused sink consumes nothing. The waitFor
 * helper polls the sinks' state from the test thread.
 */
#include "support/AudioFixtures.h"

#include "platform/audio/AudioDecoder.h"
#include "platform/audio/NullSink.h"
#include "platform/audio/SampleRing.h"
#include "platform/audio/WavSink.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <numeric>
#include <thread>

namespace {

// Fills frames × channels interleaved samples with consecutive values from start; ramp(3, 2) gives
// 0 to 5. Because every value is distinct, any reordering or loss shows up in a comparison.
std::vector<float> ramp(qsizetype frames, int channels, float start = 0.0f)
{
    std::vector<float> samples(size_t(frames * channels));
    std::iota(samples.begin(), samples.end(), start);
    return samples;
}

// Polls every 2 ms until the condition holds, returning true, or until the timeout has passed,
// returning false. It blocks the calling thread meanwhile.
bool waitFor(const std::function<bool()> &condition, std::chrono::milliseconds timeout = std::chrono::seconds(5))
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

} // namespace

class AudioSinksTest : public QObject
{
    Q_OBJECT

private slots:
    void ringKeepsOrderAcrossTheWrap_data();
    void ringKeepsOrderAcrossTheWrap();
    void ringDiscardDropsOnlyWhatWasQueued();
    void wavSinkWritesExactlyWhatItWasGiven();
    void nullSinkKeepsPaceWithItsClock();
    void nullSinkPlaysSilenceAndFlagsUnderrunWhenEmpty();
    void pausedSinkConsumesNothing();

private:
    AudioFixtures m_fixtures;
};

// Chunk sizes below, equal to and above the ring's 16 frames, so reads and writes split across the
// wrap point in different ways.
void AudioSinksTest::ringKeepsOrderAcrossTheWrap_data()
{
    QTest::addColumn<qsizetype>("chunk");
    QTest::addRow("chunks smaller than the ring") << qsizetype(7);
    QTest::addRow("chunks as large as the ring") << qsizetype(16);
    QTest::addRow("chunks larger than the ring") << qsizetype(23);
}

// Writes as many frames as the ring accepts, then reads up to one chunk, until 200 stereo frames
// (400 samples) have come out. write and read return frame counts, and written advances by what
// was actually taken.
void AudioSinksTest::ringKeepsOrderAcrossTheWrap()
{
    QFETCH(qsizetype, chunk);
    SampleRing ring(16, 2);
    const std::vector<float> input = ramp(200, 2);
    std::vector<float> output;
    qsizetype written = 0;
    std::vector<float> scratch(size_t(chunk) * 2);
    while (qsizetype(output.size()) < 400) {
        // Offsets are frames × 2 because samples are interleaved stereo.
        written += ring.write(input.data() + written * 2, std::min<qsizetype>(chunk, 200 - written));
        const qsizetype got = ring.read(scratch.data(), chunk);
        output.insert(output.end(), scratch.begin(), scratch.begin() + got * 2);
    }
    QVERIFY(output == input);
    // readPosition counts frames read over the ring's lifetime, so 200 frames total.
    QCOMPARE(ring.readPosition(), quint64(200));
}

void AudioSinksTest::ringDiscardDropsOnlyWhatWasQueued()
{
    SampleRing ring(32, 1);
    const std::vector<float> old = ramp(10, 1, 100.0f);
    const std::vector<float> fresh = ramp(5, 1, 0.0f);
    ring.write(old.data(), 10);
    // The ten old frames are dropped unread. The read below must return only the five written
    // afterwards, with their values.
    ring.discardQueued();
    ring.write(fresh.data(), 5);
    std::vector<float> out(32);
    QCOMPARE(ring.read(out.data(), 32), qsizetype(5));
    QCOMPARE(std::vector<float>(out.begin(), out.begin() + 5), fresh);
}

// The inner scope ends the sink's lifetime before its file is reopened for decoding.
void AudioSinksTest::wavSinkWritesExactlyWhatItWasGiven()
{
    const QString source = m_fixtures.tone(QStringLiteral("in.flac"), 440, 1.5);
    auto decoder = AudioDecoder::openFile(source, nullptr);
    QVERIFY(decoder);
    const QString target = m_fixtures.path(QStringLiteral("out.wav"));
    std::vector<float> given;
    {
        WavSink sink(target);
        QVERIFY(sink.open(decoder->format(), nullptr));
        sink.setPaused(false);
        AudioBlock block;
        while (decoder->read(block) == AudioDecoder::ReadResult::Block) {
            given.insert(given.end(), block.samples.begin(), block.samples.end());
            qsizetype done = 0;
            while (done < block.frameCount()) {
                // The sink may take fewer frames than offered, so the remainder is retried,
                // yielding between tries.
                done += sink.write(block.frameData(done), block.frameCount() - done);
                std::this_thread::yield();
            }
        }
        // Waits until the sink reports every written frame as played.
        QVERIFY(waitFor([&] { return sink.playedPosition() == sink.writePosition(); }));
    }
    auto written = AudioDecoder::openFile(target, nullptr);
    QVERIFY(written);
    QCOMPARE(written->format().sampleRate, 44100);
    std::vector<float> read;
    AudioBlock block;
    while (written->read(block) == AudioDecoder::ReadResult::Block)
        read.insert(read.end(), block.samples.begin(), block.samples.end());
    QVERIFY(read == given);
}

// 16000 frames at 8000 Hz is 2 s of audio, so about 100 ms at 20×. The 80 ms floor leaves slack
// for timing, and the 1500 ms ceiling only catches gross slowness.
void AudioSinksTest::nullSinkKeepsPaceWithItsClock()
{
    // Twenty times real time: two seconds of audio take about a tenth of a second.
    NullSink sink(PacingClock(20.0));
    QVERIFY(sink.open(AudioFormat{8000, 2}, nullptr));
    sink.setPaused(false);
    const auto started = std::chrono::steady_clock::now();
    qsizetype written = 0;
    const std::vector<float> second = ramp(8000, 2);
    while (written < 16000) {
        // Each write offers up to one second (8000 stereo frames) and advances by what the sink
        // accepted.
        written += sink.write(second.data(), std::min<qsizetype>(8000, 16000 - written));
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    QVERIFY(waitFor([&] { return sink.playedPosition() >= 16000; }));
    const auto elapsed = std::chrono::steady_clock::now() - started;
    QVERIFY2(elapsed >= std::chrono::milliseconds(80), "consumed faster than its clock");
    QVERIFY2(elapsed < std::chrono::milliseconds(1500), "consumed far slower than its clock");
}

void AudioSinksTest::nullSinkPlaysSilenceAndFlagsUnderrunWhenEmpty()
{
    NullSink sink(PacingClock(10.0));
    QVERIFY(sink.open(AudioFormat{8000, 1}, nullptr));
    sink.setPaused(false);
    // Nothing is ever written, so a running sink has nothing to consume. Its underrun flag is
    // polled until it reports true.
    QVERIFY(waitFor([&] { return sink.takeUnderrun(); }));
}

// This sink is never unpaused before the check, so consuming anything would show pause is ignored.
// The 1000 frames take about 6 ms at 8000 Hz and 20×.
void AudioSinksTest::pausedSinkConsumesNothing()
{
    NullSink sink(PacingClock(20.0));
    QVERIFY(sink.open(AudioFormat{8000, 1}, nullptr));
    const std::vector<float> samples = ramp(1000, 1);
    sink.write(samples.data(), 1000);
    // The same samples on a sink of the same pace that plays: once it has consumed them all, a
    // paused sink has had every chance to.
    NullSink playing(PacingClock(20.0));
    QVERIFY(playing.open(AudioFormat{8000, 1}, nullptr));
    playing.write(samples.data(), 1000);
    playing.setPaused(false);
    QVERIFY(waitFor([&] { return playing.playedPosition() == 1000; }));
    QCOMPARE(sink.playedPosition(), quint64(0));
    // A paused sink must not report an underrun either.
    QVERIFY(!sink.takeUnderrun());
    sink.setPaused(false);
    // Once unpaused, the same sink consumes all 1000 queued frames.
    QVERIFY(waitFor([&] { return sink.playedPosition() == 1000; }));
}

QTEST_GUILESS_MAIN(AudioSinksTest)
#include "tst_audiosinks.moc"
