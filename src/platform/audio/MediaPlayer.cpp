/*
 * Drives one PlaybackPipeline per item against a sink made on first use and kept across items,
 * turning the pipeline's signals into item status, duration, seek completions and the end-of-item
 * notice. Each new item first goes through dropItem(), which raises m_itemSerial and finishes
 * every pending seek unfinished, so a queued failure of an older item is ignored. A seek made
 * while the item opens waits in m_seekBeforeOpen until the format is known. It then goes to the
 * pipeline and waits in m_pendingSeeks under its serial, and only a report for the newest serial
 * completes it. The rate sets the sink's pause, the pipeline's playing flag and the periodic timer
 * together.
 */
#include "platform/audio/MediaPlayer.h"

#include "platform/audio/AudioSink.h"
#include "platform/audio/FileByteSource.h"
#include "platform/audio/PlaybackPipeline.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr std::chrono::milliseconds kPeriodicInterval(250);
}

MediaPlayer::MediaPlayer(SinkFactory sinkFactory, QObject *parent)
    : QObject(parent)
    , m_sinkFactory(std::move(sinkFactory))
{
    m_periodicTimer.setInterval(kPeriodicInterval);
    connect(&m_periodicTimer, &QTimer::timeout, this, &MediaPlayer::onTick);
}

MediaPlayer::MediaPlayer(QObject *parent)
    : MediaPlayer(&AudioSink::create, parent)
{
}

MediaPlayer::~MediaPlayer()
{
    // Destroying the pipeline first ends its use of the sink before the sink is closed.
    m_pipeline.reset();
    if (m_sink)
        m_sink->close();
}

AudioSink *MediaPlayer::sink()
{
    if (!m_sink) {
        m_sink = m_sinkFactory();
        // The request is queued onto this object's thread, so serverRequested arrives on the main
        // thread whatever thread the sink calls the handler from.
        m_sink->setRequestHandler([this](ServerRequest request) {
            QMetaObject::invokeMethod(this, [this, request] { emit serverRequested(request); }, Qt::QueuedConnection);
        });
        // A new sink takes the player's current volume, paused state and chosen device, so
        // settings made before any item still apply.
        m_sink->setVolume(m_volume);
        m_sink->setPaused(m_rate == 0.0f);
        if (!m_outputDevice.isEmpty())
            m_sink->setOutputDevice(m_outputDevice);
    }
    return m_sink.get();
}

void MediaPlayer::replaceCurrentItem(const QString &localFilePath, std::shared_ptr<AudioProcessor> processor)
{
    auto source = std::make_shared<FileByteSource>(localFilePath);
    if (!source->isOpen()) {
        m_pipeline.reset();
        // ~quint64(0) is the largest serial, so every pending seek and a seek waiting for the open
        // are completed with false.
        completePendingSeeks(~quint64(0), false);
        m_itemStatus = ItemStatus::Unknown;
        m_itemDuration.reset();
        // Reported later, like every other failure of an item, so callers see one order of events.
        const quint64 item = ++m_itemSerial;
        QMetaObject::invokeMethod(
            this,
            [this, item, text = QStringLiteral("无法打开音频文件：%1").arg(source->failureText())] {
                // A later item or a drop raised the serial in the meantime; this failure belongs
                // to an item that is gone.
                if (item == m_itemSerial)
                    failItem(text);
            },
            Qt::QueuedConnection);
        return;
    }
    installPipeline(std::move(source), std::move(processor));
}

void MediaPlayer::replaceCurrentItem(std::shared_ptr<ByteSource> source, std::shared_ptr<AudioProcessor> processor)
{
    installPipeline(std::move(source), std::move(processor));
}

void MediaPlayer::removeCurrentItem()
{
    dropItem();
    setRate(0.0f);
}

void MediaPlayer::closeOutput()
{
    removeCurrentItem();
    if (m_sink)
        m_sink->close();
    m_sink.reset();
}

void MediaPlayer::dropItem()
{
    m_pipeline.reset();
    ++m_itemSerial;
    completePendingSeeks(~quint64(0), false);
    m_seekTarget.reset();
    m_itemStatus = ItemStatus::Unknown;
    m_itemErrorText.clear();
    m_itemDuration.reset();
    m_waitingForBytes = false;
}

void MediaPlayer::installPipeline(std::shared_ptr<ByteSource> source, std::shared_ptr<AudioProcessor> processor)
{
    dropItem();
    // Only a non-local item may report waiting for bytes; see onTick().
    m_localItem = source->isLocalFile();
    // Makes the sink now if there is none, since the pipeline is given m_sink.
    sink();
    m_pipeline = std::make_unique<PlaybackPipeline>(std::move(source), m_sink, std::move(processor));
    connect(m_pipeline.get(), &PlaybackPipeline::opened, this, &MediaPlayer::onOpened);
    connect(m_pipeline.get(), &PlaybackPipeline::lengthLearned, this, [this](double seconds) {
        m_itemDuration = seconds;
        emit itemDurationLoaded(seconds);
    });
    connect(m_pipeline.get(), &PlaybackPipeline::failed, this, &MediaPlayer::failItem);
    connect(m_pipeline.get(), &PlaybackPipeline::seekFinished, this,
            [this](quint64 serial, qint64) { onSeekFinished(serial); });
    connect(m_pipeline.get(), &PlaybackPipeline::reachedEnd, this, &MediaPlayer::onReachedEnd);
    // The pipeline starts at the player's rate: a playing player plays the new item at once.
    m_pipeline->setPlaying(m_rate > 0.0f);
    m_pipeline->start();
    updateTimeControlStatus();
}

void MediaPlayer::failItem(const QString &errorText)
{
    // A seek on an item that cannot play never lands.
    completePendingSeeks(~quint64(0), false);
    m_seekTarget.reset();
    m_itemStatus = ItemStatus::Failed;
    m_itemErrorText = errorText;
    emit itemStatusChanged(m_itemStatus);
    // Rate 0 pauses the sink, stops the periodic timer and reports Paused.
    setRate(0.0f);
}

void MediaPlayer::onOpened(double durationSeconds)
{
    m_itemStatus = ItemStatus::ReadyToPlay;
    // Known to whoever hears of the new status, before the length is announced on its own.
    if (durationSeconds >= 0)
        m_itemDuration = durationSeconds;
    emit itemStatusChanged(m_itemStatus);
    if (m_itemDuration)
        emit itemDurationLoaded(*m_itemDuration);
    // A seek asked for while opening goes out now that the sample rate is known; seek() ignores
    // the two tolerances.
    if (m_seekBeforeOpen) {
        auto [target, completion] = std::move(*m_seekBeforeOpen);
        m_seekBeforeOpen.reset();
        seek(target, 0, 0, std::move(completion));
    }
}

void MediaPlayer::play()
{
    setRate(1.0f);
}

void MediaPlayer::pause()
{
    setRate(0.0f);
}

void MediaPlayer::setRate(float rate)
{
    // Compared before storing, so rateChanged fires only on a real change, while the sink,
    // pipeline and timer are set on every call.
    const bool changed = rate != m_rate;
    m_rate = rate;
    if (m_sink)
        m_sink->setPaused(rate == 0.0f);
    if (m_pipeline)
        m_pipeline->setPlaying(rate > 0.0f);
    if (rate > 0.0f)
        m_periodicTimer.start();
    else
        m_periodicTimer.stop();
    if (changed)
        emit rateChanged(rate);
    updateTimeControlStatus();
}

void MediaPlayer::updateTimeControlStatus()
{
    TimeControlStatus status = TimeControlStatus::Paused;
    // The status is Paused whenever the rate is 0, whatever the two waits say.
    if (m_rate > 0.0f)
        status = m_waitingForBytes || m_waitingForOutput ? TimeControlStatus::WaitingToPlayAtSpecifiedRate
                                                         : TimeControlStatus::Playing;
    if (status == m_timeControlStatus)
        return;
    m_timeControlStatus = status;
    emit timeControlStatusChanged(status);
}

void MediaPlayer::onTick()
{
    // Only network bytes can keep the output waiting; a local file's brief empty ring at the start
    // of an item is not worth reporting as buffering.
    const bool underrun = m_sink && m_sink->takeUnderrun();
    // An underrun after the pipeline has ended is the end of the item, not a wait for bytes.
    m_waitingForBytes = !m_localItem && underrun && m_pipeline && !m_pipeline->hasEnded();
    // With no way to the sound (the sound server went away) the position stands still: the
    // player says it waits rather than that it plays.
    m_waitingForOutput = m_sink && !m_sink->isOutputAvailable();
    updateTimeControlStatus();
    emit periodicTimeObserved(currentTime());
}

int MediaPlayer::itemSampleRate() const
{
    return m_pipeline ? m_pipeline->format().sampleRate : 0;
}

double MediaPlayer::currentTime() const
{
    // While a seek is on its way, its target is reported so the position does not jump back to the
    // old frame.
    if (m_seekTarget)
        return *m_seekTarget;
    if (!m_pipeline || !m_pipeline->format().isValid())
        return 0.0;
    // Example: frame 441000 at 44100 Hz gives 10.0 s.
    return double(m_pipeline->playingFrame()) / m_pipeline->format().sampleRate;
}

void MediaPlayer::seek(double seconds, double, double, SeekCompletion completion)
{
    // Completes with false at once when there is no item, the item failed, or the target is NaN or
    // infinite.
    if (!m_pipeline || m_itemStatus == ItemStatus::Failed || !std::isfinite(seconds)) {
        if (completion)
            completion(false);
        return;
    }
    // Example: -3 s becomes 0, and 500 s on a 240 s item becomes 240.
    double target = std::max(seconds, 0.0);
    if (m_itemDuration)
        target = std::min(target, *m_itemDuration);
    m_seekTarget = target;
    if (!m_pipeline->format().isValid()) {
        // The item is still opening: the seek goes out once its sample rate is known.
        if (m_seekBeforeOpen && m_seekBeforeOpen->second)
            m_seekBeforeOpen->second(false);
        // Only one seek can wait for the open; the earlier one was completed unfinished just
        // above.
        m_seekBeforeOpen = std::make_pair(target, std::move(completion));
        return;
    }
    // Example: a target of 1.5 s at 44100 Hz asks for frame 66150.
    const quint64 serial = m_pipeline->seek(qint64(std::llround(target * m_pipeline->format().sampleRate)));
    // Superseded seeks finish first, unfinished.
    completePendingSeeks(serial - 1, false);
    // Kept by serial, so the map's last entry is always the newest seek.
    m_pendingSeeks[serial] = std::move(completion);
}

void MediaPlayer::onSeekFinished(quint64 serial)
{
    // A report older than the newest pending seek is ignored: that newer seek is still moving the
    // position.
    if (m_pendingSeeks.empty() || serial < m_pendingSeeks.rbegin()->first)
        return;
    // Clearing the shown target makes currentTime() read the pipeline's frame again.
    m_seekTarget.reset();
    completePendingSeeks(serial, true);
    emit periodicTimeObserved(currentTime());
}

void MediaPlayer::completePendingSeeks(quint64 upToSerial, bool finished)
{
    // Only a full completion (~0) cancels the seek waiting for the open; superseding within the
    // pipeline passes serial - 1 and leaves it alone.
    if (m_seekBeforeOpen && upToSerial == ~quint64(0)) {
        auto completion = std::move(m_seekBeforeOpen->second);
        m_seekBeforeOpen.reset();
        if (completion)
            completion(false);
    }
    // Completions run from the oldest serial up, and each is removed before it is called, so a
    // completion that starts a new seek finds the map consistent.
    while (!m_pendingSeeks.empty() && m_pendingSeeks.begin()->first <= upToSerial) {
        SeekCompletion completion = std::move(m_pendingSeeks.begin()->second);
        m_pendingSeeks.erase(m_pendingSeeks.begin());
        if (completion)
            completion(finished);
    }
}

void MediaPlayer::onReachedEnd()
{
    // The end of the item before a seek that is still on its way is no longer the end.
    if (!m_pendingSeeks.empty())
        return;
    // The rate drops to 0 before the notice, so the player is already paused when the caller hears
    // of the end.
    setRate(0.0f);
    emit itemDidPlayToEndTime();
}

void MediaPlayer::setVolume(float volume)
{
    m_volume = volume;
    if (m_sink)
        m_sink->setVolume(volume);
}

void MediaPlayer::setOutputDevice(const QByteArray &deviceId)
{
    // Kept for sinks made later, and applied to the current sink at once.
    m_outputDevice = deviceId;
    if (m_sink)
        m_sink->setOutputDevice(deviceId);
}

void MediaPlayer::setPeriodicInterval(std::chrono::milliseconds interval)
{
    m_periodicTimer.setInterval(interval);
}
