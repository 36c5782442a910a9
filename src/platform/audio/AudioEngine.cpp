#include "platform/audio/AudioEngine.h"

#include "platform/audio/AudioDecoder.h"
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
    // Opened here once to know at once that it plays and how long it is, as the player expects
    // the length right after preparing; the decode thread opens it again for itself.
    const QString path = fileUrl.toLocalFile();
    const std::unique_ptr<AudioDecoder> decoder = AudioDecoder::openFile(path, errorText);
    if (!decoder)
        return false;

    m_filePath = path;
    m_sampleRate = decoder->format().sampleRate;
    m_lengthFrames = decoder->durationFrames().value_or(0);
    m_duration = m_sampleRate > 0 ? double(m_lengthFrames) / m_sampleRate : 0.0;
    m_pendingSeek.reset();
    m_player.replaceCurrentItem(path, m_processor);
    m_isScheduled = true;
    m_seekPosition = 0.0;
    m_hasReachedEnd = false;
    m_isRunning = true;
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

void AudioEngine::stop()
{
    m_player.pause();
    m_isPlaying = false;
    m_isScheduled = false;
    m_hasReachedEnd = false;
    m_pendingSeek.reset();
    m_seekPosition = 0.0;
}

void AudioEngine::seek(double seconds)
{
    if (m_filePath.isEmpty() || !std::isfinite(seconds))
        return;
    const double target = std::max(seconds, 0.0);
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
    if (status == MediaPlayer::ItemStatus::Failed) {
        m_pendingSeek.reset();
        emit failed(m_player.itemErrorText());
        return;
    }
    if (status != MediaPlayer::ItemStatus::ReadyToPlay || !m_pendingSeek)
        return;
    schedule(*m_pendingSeek);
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
