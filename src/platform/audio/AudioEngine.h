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
// it and the output has played the last sample) work as on the media-player road. The file is
// opened and probed on the decode thread, never on the caller's: a file whose length must be
// counted packet by packet (an MP3 without a length header) can take seconds, and the window
// must not freeze meanwhile. prepared() or preparationFailed() tells the caller how it went. It
// decides nothing: when to play what is the player's business.
//
// Main thread only; every signal arrives there.
class AudioEngine : public QObject
{
    Q_OBJECT

public:
    AudioEngine(std::shared_ptr<AudioProcessor> processor, MediaPlayer::SinkFactory sinkFactory,
                QObject *parent = nullptr);
    ~AudioEngine() override;

    // Stops, then starts opening the file and returns at once. An address that is not a local
    // file is refused here: false with a Chinese reason, and the previous file stays current.
    // Otherwise true, and the file replaces the previous one: once it opened, the whole file is
    // scheduled, its length known and prepared() emitted; if it cannot be opened,
    // preparationFailed() comes instead and the engine has no file. Play, pause, seek and volume
    // asked for meanwhile take effect when the file opened. A later prepareToPlay() or stop()
    // abandons an open still under way: nothing of it arrives any more.
    bool prepareToPlay(const QUrl &fileUrl, QString *errorText);
    void play();
    void pause();
    // Drops the schedule; the position goes back to 0. An open still under way is abandoned.
    void stop();
    // stop(), then the output closes: none of the engine's threads runs any more.
    void closeOutput();
    // Without a file: nothing. A target at or past the end schedules nothing and stops; a
    // negative target counts as 0 and a non-finite one is ignored.
    void seek(double seconds);
    void setVolume(float volume);
    // Where the engine's sound goes (empty: the desktop's default); a playing file moves at once.
    void setOutputDevice(const QByteArray &deviceId) { m_player.setOutputDevice(deviceId); }

    // Seconds into the file of the sample the output plays now.
    double currentTime() const;
    // Length of the prepared file in seconds; 0 before any and while a file opens.
    double duration() const { return m_duration; }
    // A file is being opened: its length is not known yet.
    bool isPreparing() const { return m_isPreparing; }
    // The file prepared or being prepared; empty when there is none.
    QString filePath() const { return m_filePath; }
    bool isPlaying() const { return m_isPlaying; }
    // Asked to play, but the sound server is gone: nothing is heard and the position stands.
    bool isWaitingForOutput() const
    {
        return m_player.timeControlStatus() == MediaPlayer::TimeControlStatus::WaitingToPlayAtSpecifiedRate;
    }
    // True from the first successful preparation on.
    bool isEngineRunning() const { return m_isRunning; }
    // True once the output has played the last sample of the schedule, until it is renewed.
    bool hasReachedEnd() const { return m_hasReachedEnd; }

signals:
    // The file of the last prepareToPlay() opened: its length is known and it is scheduled whole.
    void prepared();
    // The file of the last prepareToPlay() cannot be played (Chinese reason); the engine has no
    // file.
    void preparationFailed(const QString &errorText);
    void reachedEnd();
    void isWaitingForOutputChanged();
    // The sound server asked the engine's output to pause or to play again (see MediaPlayer).
    void serverRequested(ServerRequest request);
    // The output could not play the prepared file, or its data turned out damaged (Chinese reason).
    void failed(const QString &errorText);

private:
    void schedule(double seconds);
    void onItemStatusChanged(MediaPlayer::ItemStatus status);
    void onOpened();
    void forgetFile();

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
    bool m_isPreparing = false;
    bool m_isPlaying = false;
    bool m_isRunning = false;
    bool m_hasReachedEnd = false;
    // A seek asked for before the file has opened on the decode thread, applied once it has (and
    // only then checked against the file's length).
    std::optional<double> m_pendingSeek;
};
