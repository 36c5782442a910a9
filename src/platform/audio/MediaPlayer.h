#pragma once

#include "platform/audio/ServerRequest.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>

class AudioProcessor;
class AudioSink;
class ByteSource;
class PlaybackPipeline;

// The media player the player service drives: one current item (a local file or network bytes),
// its status, the rate and time-control status, a periodic time report, seeks with a completion,
// the end-of-item notice and the volume. It only translates: what to play next, when to stop
// and how to clamp a seek are decided by its caller.
//
// Main thread only; every signal arrives there. The sink is made on first use by the factory and
// kept for every later item.
class MediaPlayer : public QObject
{
    Q_OBJECT

public:
    enum class ItemStatus {
        Unknown,     // the item is being opened
        ReadyToPlay, // the item opened and its format is known
        Failed,      // the item cannot be played; itemErrorText() says why
    };
    Q_ENUM(ItemStatus)

    enum class TimeControlStatus {
        Paused,                       // not asked to play, or the item ended
        WaitingToPlayAtSpecifiedRate, // asked to play, but network bytes have not arrived or the
                                      // sound server is gone
        Playing,                      // samples reach the output
    };
    Q_ENUM(TimeControlStatus)

    using SinkFactory = std::function<std::unique_ptr<AudioSink>()>;
    using SeekCompletion = std::function<void(bool finished)>;

    explicit MediaPlayer(SinkFactory sinkFactory, QObject *parent = nullptr);
    explicit MediaPlayer(QObject *parent = nullptr);
    ~MediaPlayer() override;

    // Replaces the current item; the rate stays as it was, as with a playlist player. The
    // processor, when given, handles every block of the item on the decode thread.
    void replaceCurrentItem(const QString &localFilePath, std::shared_ptr<AudioProcessor> processor = nullptr);
    void replaceCurrentItem(std::shared_ptr<ByteSource> source, std::shared_ptr<AudioProcessor> processor = nullptr);
    // Drops the current item: its decoding stops, pending seeks finish unfinished, and none of its
    // events arrives any more. The rate goes to 0.
    void removeCurrentItem();
    // Drops the current item and closes the output: when it returns, none of this player's
    // threads runs any more. A later item opens the output again.
    void closeOutput();
    bool hasItem() const { return m_pipeline != nullptr; }

    ItemStatus itemStatus() const { return m_itemStatus; }
    // The reason of a failed item, Chinese; empty when there is none.
    QString itemErrorText() const { return m_itemErrorText; }
    // The item's length in seconds once it opened (already when ReadyToPlay is reported), when
    // known.
    std::optional<double> itemDuration() const { return m_itemDuration; }
    // Frames per second of the item once it opened; 0 before.
    int itemSampleRate() const;

    void play();
    void pause();
    float rate() const { return m_rate; }
    TimeControlStatus timeControlStatus() const { return m_timeControlStatus; }

    // Seconds into the current item of the sample being heard now (what the device still holds
    // is not counted as played).
    double currentTime() const;
    // The target is clamped into the item; the decoder lands on it exactly, which satisfies any
    // tolerance. A later seek or a new item completes an earlier one with finished = false.
    void seek(double seconds, double toleranceBefore, double toleranceAfter, SeekCompletion completion = {});

    float volume() const { return m_volume; }
    void setVolume(float volume);

    // The output device of this player and of its later sinks (empty: the desktop's default);
    // a playing item moves there at once and goes on from where it is.
    void setOutputDevice(const QByteArray &deviceId);
    QByteArray outputDevice() const { return m_outputDevice; }

    // How often periodicTimeObserved() reports while playing (0.25 s unless a test changes it).
    void setPeriodicInterval(std::chrono::milliseconds interval);

signals:
    void itemStatusChanged(MediaPlayer::ItemStatus status);
    void itemDurationLoaded(double seconds);
    void timeControlStatusChanged(MediaPlayer::TimeControlStatus status);
    void rateChanged(float rate);
    void periodicTimeObserved(double seconds);
    void itemDidPlayToEndTime();
    // The sound server asked the output to pause or to play again; the player's state is as it
    // was: what to do is the caller's business.
    void serverRequested(ServerRequest request);

private:
    void installPipeline(std::shared_ptr<ByteSource> source, std::shared_ptr<AudioProcessor> processor);
    void dropItem();
    void failItem(const QString &errorText);
    void onOpened(double durationSeconds);
    void onSeekFinished(quint64 serial);
    void onReachedEnd();
    void onTick();
    void setRate(float rate);
    void updateTimeControlStatus();
    void completePendingSeeks(quint64 upToSerial, bool finished);
    AudioSink *sink();

    SinkFactory m_sinkFactory;
    std::shared_ptr<AudioSink> m_sink;
    std::unique_ptr<PlaybackPipeline> m_pipeline;
    quint64 m_itemSerial = 0;
    bool m_localItem = true;
    ItemStatus m_itemStatus = ItemStatus::Unknown;
    QString m_itemErrorText;
    std::optional<double> m_itemDuration;
    float m_rate = 0.0f;
    TimeControlStatus m_timeControlStatus = TimeControlStatus::Paused;
    bool m_waitingForBytes = false;
    bool m_waitingForOutput = false;
    float m_volume = 1.0f;
    QByteArray m_outputDevice;
    QTimer m_periodicTimer;
    std::map<quint64, SeekCompletion> m_pendingSeeks;
    // A seek position shown until the decode thread confirms the seek.
    std::optional<double> m_seekTarget;
    std::optional<std::pair<double, SeekCompletion>> m_seekBeforeOpen;
};
