#include "platform/audio/AudioEngine.h"

#include "platform/audio/AudioProcessor.h"

#include <algorithm>
#include <cmath>

AudioEngine::AudioEngine(std::shared_ptr<AudioProcessor> processor, MediaPlayer::SinkFactory sinkFactory,
                         QObject *parent)
    : QObject(parent)
    , m_processor(std::move(processor))
    , m_player(std::move(sinkFactory))
{
    connect(&m_player, &MediaPlayer::itemStatusChanged, this, &AudioEngine::onItemStatusChanged);
    connect(&m_player, &MediaPlayer::timeControlStatusChanged, this, &AudioEngine::isWaitingForOutputChanged);
    connect(&m_player, &MediaPlayer::serverRequested, this, &AudioEngine::serverRequested);
    connect(&m_player, &MediaPlayer::itemDidPlayToEndTime, this, [this] {
        m_hasReachedEnd = true;
        emit reachedEnd();
    });
}

AudioEngine::~AudioEngine() = default;

bool AudioEngine::prepareToPlay(const QUrl &fileUrl, QString *errorText)
{
    stop();
    if (!fileUrl.isLocalFile()) {
        if (errorText)
            *errorText = QStringLiteral("不是本地文件：%1").arg(fileUrl.scheme());
        return false;
    }
    // The decode thread opens and probes the file; its length arrives with the item's status.
    m_filePath = fileUrl.toLocalFile();
    m_sampleRate = 0;
    m_lengthFrames = 0;
    m_duration = 0.0;
    m_isPreparing = true;
    m_player.replaceCurrentItem(m_filePath, m_processor);
    m_isScheduled = true;
    m_seekPosition = 0.0;
    m_hasReachedEnd = false;
    return true;
}

void AudioEngine::play()
{
    m_isPlaying = true;
    // With nothing scheduled the engine "plays" silence, as a stopped schedule would; with a seek
    // still waiting for the file to open, the sound starts at the seek target, not before it.
    if (m_isScheduled && !m_pendingSeek)
        m_player.play();
}

void AudioEngine::pause()
{
    m_isPlaying = false;
    m_player.pause();
}

void AudioEngine::closeOutput()
{
    stop();
    m_player.closeOutput();
}

void AudioEngine::stop()
{
    // An open still under way is of no use any more: its reading stops at once.
    if (m_isPreparing)
        forgetFile();
    m_player.pause();
    m_isPlaying = false;
    m_isScheduled = false;
    m_hasReachedEnd = false;
    m_pendingSeek.reset();
    m_seekPosition = 0.0;
}

void AudioEngine::forgetFile()
{
    m_player.removeCurrentItem();
    m_filePath.clear();
    m_isPreparing = false;
    m_sampleRate = 0;
    m_lengthFrames = 0;
    m_duration = 0.0;
}

void AudioEngine::seek(double seconds)
{
    if (m_filePath.isEmpty() || !std::isfinite(seconds))
        return;
    const double target = std::max(seconds, 0.0);
    if (m_isPreparing) {
        // The length is not known yet: the seek waits for the file to open.
        schedule(target);
        return;
    }
    const auto startFrame = static_cast<qint64>(target * m_sampleRate);
    if (m_lengthFrames - startFrame <= 0) {
        // Nothing left to schedule: stopped, the position stays where the last schedule began.
        m_player.pause();
        m_isPlaying = false;
        m_isScheduled = false;
        m_pendingSeek.reset();
        return;
    }
    m_seekPosition = target;
    schedule(target);
}

void AudioEngine::schedule(double seconds)
{
    m_isScheduled = true;
    m_hasReachedEnd = false;
    if (m_player.itemStatus() != MediaPlayer::ItemStatus::ReadyToPlay) {
        m_player.pause();
        m_pendingSeek = seconds;
        return;
    }
    m_pendingSeek.reset();
    m_player.seek(seconds, 0.0, 0.0);
    if (m_isPlaying)
        m_player.play();
}

void AudioEngine::onItemStatusChanged(MediaPlayer::ItemStatus status)
{
    if (status == MediaPlayer::ItemStatus::ReadyToPlay) {
        onOpened();
        return;
    }
    if (status != MediaPlayer::ItemStatus::Failed)
        return;
    const QString errorText = m_player.itemErrorText();
    m_pendingSeek.reset();
    if (!m_isPreparing) {
        emit failed(errorText);
        return;
    }
    m_isPlaying = false;
    m_isScheduled = false;
    m_seekPosition = 0.0;
    forgetFile();
    emit preparationFailed(errorText);
}

void AudioEngine::onOpened()
{
    if (!m_isPreparing)
        return;
    m_isPreparing = false;
    m_sampleRate = m_player.itemSampleRate();
    const double seconds = m_player.itemDuration().value_or(0.0);
    m_lengthFrames = std::llround(seconds * m_sampleRate);
    m_duration = m_sampleRate > 0 ? double(m_lengthFrames) / m_sampleRate : 0.0;
    m_isRunning = true;
    // A seek asked for while the file opened is checked against its length now.
    if (m_pendingSeek) {
        const double target = *m_pendingSeek;
        m_pendingSeek.reset();
        seek(target);
    }
    emit prepared();
}

void AudioEngine::setVolume(float volume)
{
    m_player.setVolume(volume);
}

double AudioEngine::currentTime() const
{
    if (!m_isScheduled)
        return m_seekPosition;
    if (m_pendingSeek)
        return *m_pendingSeek;
    return m_player.currentTime();
}
