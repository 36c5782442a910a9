/*
 * Runs one item from its byte source to the sink on a decode thread, and hands every result back
 * to the main thread as queued calls. The decode loop checks, in this order: a new seek serial,
 * whether the output is open yet, a block only partly written into the ring, the next decoder
 * read, and the end of the item being heard. The main thread steers the loop only through atomics
 * and wake(). The m_woken flag behind the mutex means a wake sent before the thread sleeps is not
 * lost. start() must run before the loop exists. The destructor stops, aborts and joins both
 * threads before any member goes away.
 */
#include "platform/audio/PlaybackPipeline.h"

#include "platform/audio/AudioBlock.h"
#include "platform/audio/AudioDecoder.h"
#include "platform/audio/AudioProcessor.h"
#include "platform/audio/AudioSink.h"
#include "platform/audio/ByteSource.h"

#include <algorithm>
#include <chrono>

#include <pthread.h>

namespace {
// While playing, the shortest sleep of the decode thread when the ring is full (a ring just
// emptied for a new item frees its space only at the output's next read) and its sleep while
// the output plays the last samples of the item.
constexpr std::chrono::milliseconds kRingFullWait(5);
constexpr std::chrono::milliseconds kDrainWait(20);
} // namespace

// Example at 44100 Hz: with 4096 frames to write and 8820 still audible, min(4096, 4410) = 4096
// frames gives 92 ms. With 2000 audible, 1000 frames gives 22 ms. A nearly empty ring falls back
// to the 5 ms floor.
std::chrono::milliseconds PlaybackPipeline::ringFullWait(qsizetype framesToWrite, qsizetype audibleFrames,
                                                         int sampleRate)
{
    // Sleeping until the rest of the block fits, but never through more than half of what is
    // left to play, wakes the thread a few times a second instead of hundreds, and the ring
    // never runs dry.
    const qsizetype frames = std::min(framesToWrite, audibleFrames / 2);
    // The max with 1 keeps a zero sample rate from dividing by zero.
    return std::max(kRingFullWait, std::chrono::milliseconds(frames * 1000 / std::max(sampleRate, 1)));
}

PlaybackPipeline::PlaybackPipeline(std::shared_ptr<ByteSource> source, std::shared_ptr<AudioSink> sink,
                                   std::shared_ptr<AudioProcessor> processor, QObject *parent)
    : QObject(parent)
    , m_source(std::move(source))
    , m_sink(std::move(sink))
    , m_processor(std::move(processor))
{
}

PlaybackPipeline::~PlaybackPipeline()
{
    // m_stop is set before the wake, so the woken loop sees it and leaves. The aborts free a
    // thread blocked inside a read, which a wake cannot reach.
    m_stop.store(true);
    m_source->abort();
    if (m_lengthReader)
        m_lengthReader->abort();
    wake();
    // Both thread lambdas use this, so they must end before the members they touch are destroyed.
    if (m_thread.joinable())
        m_thread.join();
    if (m_lengthThread.joinable())
        m_lengthThread.join();
}

void PlaybackPipeline::start()
{
    m_thread = std::thread([this] {
        pthread_setname_np(pthread_self(), "audio decode");
        run();
    });
}

quint64 PlaybackPipeline::seek(qint64 frame)
{
    m_endReached = false;
    // The target is stored before the release increment, so the decode thread's acquire load of
    // the serial also sees this target. If several seeks land before the thread looks, only the
    // last target is used and only its serial is reported.
    m_seekTarget.store(frame, std::memory_order_relaxed);
    // The serial starts at 0, which the decode thread has already seen, so the first seek returns
    // 1.
    const quint64 serial = m_seekSerial.fetch_add(1, std::memory_order_release) + 1;
    wake();
    return serial;
}

void PlaybackPipeline::setPlaying(bool playing)
{
    m_playing.store(playing, std::memory_order_relaxed);
    wake();
}

void PlaybackPipeline::wake()
{
    {
        const std::lock_guard lock(m_wakeMutex);
        m_woken = true;
    }
    // Notifying after the lock is released lets the woken thread take the mutex at once.
    m_wakeCondition.notify_one();
}

void PlaybackPipeline::waitForWake(std::optional<std::chrono::milliseconds> timeout)
{
    std::unique_lock lock(m_wakeMutex);
    if (timeout)
        m_wakeCondition.wait_for(lock, *timeout, [this] { return m_woken; });
    else
        m_wakeCondition.wait(lock, [this] { return m_woken; });
    // Clearing the flag folds any number of wakes into one pass of the loop.
    m_woken = false;
}

qint64 PlaybackPipeline::playingFrame() const
{
    qint64 frame = m_segmentFrame;
    if (m_segmentRingStart) {
        const quint64 heard = m_sink->heardPosition();
        // Audio heard before the segment's ring start still belongs to the old segment and counts
        // as 0. Example: segment frame 1000, ring start 5000, heard 5300 gives 1300.
        frame += heard > *m_segmentRingStart ? qint64(heard - *m_segmentRingStart) : 0;
    }
    return m_durationFrames >= 0 ? std::min(frame, m_durationFrames) : frame;
}

void PlaybackPipeline::startSegment(std::optional<quint64> ringPosition, qint64 frame)
{
    m_segmentRingStart = ringPosition;
    m_segmentFrame = frame;
}

void PlaybackPipeline::learnLength()
{
    m_lengthReader = m_source->anotherReader();
    if (!m_lengthReader)
        return;
    // The lambda holds its own copy of the reader, and the destructor aborts m_lengthReader to cut
    // a measurement short.
    m_lengthThread = std::thread([this, reader = m_lengthReader, sampleRate = m_format.sampleRate] {
        pthread_setname_np(pthread_self(), "audio length");
        const std::optional<qint64> frames = AudioDecoder::measureDurationFrames(reader);
        // A failed or zero measurement leaves the length unknown.
        if (!frames || *frames <= 0)
            return;
        publishLength(*frames, sampleRate);
    });
}

void PlaybackPipeline::publishLength(qint64 frames, int sampleRate)
{
    // The atomic is stored at once so that decode-thread seeks clamp to it. The main-thread copy
    // follows only when the posted step runs.
    m_knownDurationFrames.store(frames, std::memory_order_relaxed);
    post([this, frames, sampleRate] {
        m_durationFrames = frames;
        emit lengthLearned(double(frames) / sampleRate);
    });
}

void PlaybackPipeline::post(std::function<void()> step)
{
    // A queued invocation runs the step later, on the thread this object belongs to, in posting
    // order.
    QMetaObject::invokeMethod(this, std::move(step), Qt::QueuedConnection);
}

void PlaybackPipeline::run()
{
    QString errorText;
    auto decoder = AudioDecoder::open(m_source, &errorText);
    if (!decoder) {
        post([this, errorText] { emit failed(errorText); });
        return;
    }
    const AudioFormat format = decoder->format();
    // A processing stage makes new samples: they go out as the float it made them in.
    const AudioFormat outputFormat = m_processor ? AudioFormat{format.sampleRate, format.channelCount} : format;
    if (m_processor)
        m_processor->prepare(format);
    const qint64 durationFrames = decoder->durationFrames().value_or(-1);
    m_knownDurationFrames.store(durationFrames, std::memory_order_relaxed);
    const bool lengthComesLater = decoder->lengthComesLater();
    // The main-thread state is first set here, so format() and playingFrame() are meaningful only
    // after opened().
    post([this, format, durationFrames, lengthComesLater] {
        m_format = format;
        m_durationFrames = durationFrames;
        startSegment(std::nullopt, 0);
        emit opened(durationFrames >= 0 ? double(durationFrames) / format.sampleRate : -1.0);
        if (lengthComesLater)
            learnLength();
    });

    AudioBlock block;
    // written counts the frames of block already in the ring, while pending is true. endPosition
    // is the ring write position after the last sample of the item.
    qsizetype written = 0;
    bool outputOpen = false;
    qint64 segmentFrame = 0;
    bool pending = false;
    bool decoderEnded = false;
    bool endReported = false;
    quint64 endPosition = 0;
    quint64 seenSerial = 0;
    // Not playing: nothing moves until a play, a seek or the end of the pipeline.
    const auto waitWhilePlaying = [this](std::chrono::milliseconds wait) {
        return m_playing.load(std::memory_order_relaxed) ? std::optional(wait) : std::nullopt;
    };
    while (!m_stop.load(std::memory_order_relaxed)) {
        const quint64 serial = m_seekSerial.load(std::memory_order_acquire);
        // Seeks come first in each pass, so they override a half-written block, a closed output or
        // a drain.
        if (serial != seenSerial) {
            seenSerial = serial;
            qint64 target = m_seekTarget.load(std::memory_order_relaxed);
            if (const qint64 known = m_knownDurationFrames.load(std::memory_order_relaxed); known >= 0)
                target = std::min(target, known);
            decoder->seek(target);
            // A closed output has nothing queued, and its ring start is taken when it opens.
            if (outputOpen)
                m_sink->discardQueued();
            if (m_processor)
                m_processor->reset();
            pending = decoderEnded = endReported = false;
            segmentFrame = target;
            const std::optional<quint64> ringPosition =
                outputOpen ? std::optional(m_sink->writePosition()) : std::nullopt;
            post([this, serial, ringPosition, target] {
                startSegment(ringPosition, target);
                emit seekFinished(serial, target);
            });
            // Looping back lets a seek that arrived meanwhile replace this one before any
            // decoding.
            continue;
        }
        if (!outputOpen) {
            if (!m_playing.load(std::memory_order_relaxed)) {
                waitForWake(std::nullopt);
                continue;
            }
            // A seek made before the first play only moved segmentFrame, which the ring start
            // below picks up.
            if (!m_sink->open(outputFormat, &errorText)) {
                post([this, errorText] { emit failed(errorText); });
                return;
            }
            outputOpen = true;
            const quint64 ringStart = m_sink->writePosition();
            post([this, ringStart, segmentFrame] { startSegment(ringStart, segmentFrame); });
            continue;
        }
        if (pending) {
            // write() may take fewer frames than offered, so written advances until the block is
            // done.
            written += m_sink->write(block.frameData(written), block.frameCount() - written);
            if (written < block.frameCount())
                waitForWake(waitWhilePlaying(
                    ringFullWait(block.frameCount() - written, m_sink->audibleFrames(), format.sampleRate)));
            else
                pending = false;
            continue;
        }
        if (!decoderEnded) {
            switch (decoder->read(block)) {
            case AudioDecoder::ReadResult::Block:
                // The whole segment was heard that much off its place, not only what follows.
                if (const qint64 late = decoder->takeLandingCorrection())
                    post([this, late] { m_segmentFrame += late; });
                // Publishing only on a change sends one lengthLearned per correction, not one per
                // block.
                if (const qint64 frames = decoder->durationFrames().value_or(-1);
                    frames > 0 && frames != m_knownDurationFrames.load(std::memory_order_relaxed))
                    publishLength(frames, format.sampleRate);
                if (m_processor)
                    m_processor->process(block);
                pending = true;
                written = 0;
                break;
            case AudioDecoder::ReadResult::EndOfStream:
                decoderEnded = true;
                endPosition = m_sink->writePosition();
                break;
            case AudioDecoder::ReadResult::Failed:
                post([this, text = decoder->errorText()] { emit failed(text); });
                // Marking the end as reported keeps reachedEnd from following a failure. The loop
                // then sleeps until a seek or stop.
                decoderEnded = endReported = true;
                break;
            }
            continue;
        }
        // The end is declared only once the output has played up to the last sample written.
        if (!endReported && m_sink->heardPosition() >= endPosition) {
            endReported = true;
            post([this] {
                m_endReached = true;
                emit reachedEnd();
            });
        }
        // While draining and playing, the loop polls every 20 ms. Once the end is reported, or
        // while paused, it sleeps until woken.
        waitForWake(endReported ? std::nullopt : waitWhilePlaying(kDrainWait));
    }
}
