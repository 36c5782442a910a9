#pragma once

#include "platform/audio/MediaPlayer.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

class AudioProcessor;

// The equalizer's own playback of one local file: prepare (open and schedule the whole file,
// stopped), play, pause, stop (drop the schedule), seek (schedule again from a time, keeping the
// playing state), volume, and the position, length and playing flag that the player polls. Every
// block passes through the processor (the equalizer) on the decode thread.
//
// It drives its own MediaPlayer, so decoding, output and the end of the file (the decoder reached
// it and the output has played the last sample) work as on the media-player road. It decides
// nothing: when to play what is the player's business.
//
// Main thread only.
class AudioEngine : public QObject
{
    Q_OBJECT

public:
    AudioEngine(std::shared_ptr<AudioProcessor> processor, MediaPlayer::SinkFactory sinkFactory,
                QObject *parent = nullptr);
    ~AudioEngine() override;

    // Stops, then opens the file. On failure returns false with a Chinese reason; the previous
    // file stays current. On success the whole file is scheduled and the engine is not playing.
    bool prepareToPlay(const QUrl &fileUrl, QString *errorText);
    void play();
    void pause();
    // Drops the schedule; the position goes back to 0.
    void stop();
    // Without a file: nothing. A target at or past the end schedules nothing and stops; a
    // negative target counts as 0 and a non-finite one is ignored.
    void seek(double seconds);
    void setVolume(float volume);

    // Seconds into the file of the sample the output plays now.
    double currentTime() const;
    // Length of the prepared file in seconds; 0 before any.
    double duration() const { return m_duration; }
    bool isPlaying() const { return m_isPlaying; }
    // True from the first successful preparation on.
    bool isEngineRunning() const { return m_isRunning; }
    // True once the output has played the last sample of the schedule, until it is renewed.
    bool hasReachedEnd() const { return m_hasReachedEnd; }

signals:
    void reachedEnd();
    // The output could not play the prepared file (Chinese reason).
    void failed(const QString &errorText);

private:
    void schedule(double seconds);
    void onItemStatusChanged(MediaPlayer::ItemStatus status);

    // Main thread only.
    const std::shared_ptr<AudioProcessor> m_processor;
    MediaPlayer m_player;
    QString m_filePath;
    qint64 m_lengthFrames = 0;
    int m_sampleRate = 0;
    double m_duration = 0.0;
    // The file time at which the current schedule begins.
    double m_seekPosition = 0.0;
    bool m_isScheduled = false;
    bool m_isPlaying = false;
    bool m_isRunning = false;
    bool m_hasReachedEnd = false;
    // A seek asked for before the file has opened on the decode thread, applied once it has.
    std::optional<double> m_pendingSeek;
};
