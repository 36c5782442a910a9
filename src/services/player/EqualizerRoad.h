#pragma once

#include <QObject>
#include <QTimer>
#include <QUrl>

#include <chrono>

class EqualizerService;

// The player's second sound road: a local file rendered by the equalizer engine. It starts a
// file, moves a song onto the engine at a position, reports the engine's position every 0.25 s
// while playing and the end of the file once the output has played it, and leaves the engine.
// What the player publishes, and what plays after the end, stays with the player.
//
// The engine opens a file off the main thread, so both ways onto this road finish later: a new
// song is on the road at once and its length follows (lengthKnown()); a song moving over stays
// where it is until the file is open (readyToTakeOver()), and only then does takeOver() move it.
// Leaving, or asking for another file, abandons an open under way.
//
// Main thread only.
class EqualizerRoad : public QObject
{
    Q_OBJECT

public:
    explicit EqualizerRoad(EqualizerService &engine,
                           std::chrono::milliseconds positionInterval = std::chrono::milliseconds(250),
                           QObject *parent = nullptr);

    // Whether the current song is on this road (the player's usingEqualizerEngine).
    bool isInUse() const { return m_inUse; }
    // A song waits for its file to open before it moves onto this road.
    bool isAwaitingTakeOver() const { return m_preparation == Preparation::TakeOver; }

    // A new song from its start, playing (as soon as the file is open). False (and not in use)
    // when the engine refuses the address at once, the reason in errorText; else in use, and
    // later lengthKnown() or startFailed().
    bool start(const QUrl &file, float volume, QString *errorText);
    // Opens the file of the song that is to move over; false when the engine refuses the address
    // at once. Later readyToTakeOver() or takeOverFailed(); not in use meanwhile.
    bool prepareTakeOver(const QUrl &file, QString *errorText);
    // After readyToTakeOver(): the song moves over at a position (kept inside the file), playing
    // or not.
    void takeOver(double position, bool shouldPlay, float volume);
    // Stops the engine and its position reports, and abandons an open under way; the song is no
    // longer on this road.
    void leave();

    void play();
    void pause();
    // Seconds, kept inside the file (a millisecond before its end at the latest, so that the end
    // is still reported).
    void seek(double seconds);
    void setVolume(float volume);

    bool isPlaying() const;
    // Playing, but the sound server is gone: nothing is heard and the position stands.
    bool isWaitingForOutput() const;
    // Seconds; 0 while the file of a new song is still opening.
    double duration() const;
    double currentTime() const;

signals:
    void positionObserved(double seconds);
    void isWaitingForOutputChanged();
    // Once per schedule: the decoder reached the end of the file and the output played it.
    void reachedEnd();
    // The song on this road cannot be played (Chinese reason); the engine is paused.
    void failed(const QString &errorText);
    // The new song's file opened: its length in seconds.
    void lengthKnown(double seconds);
    // The new song's file cannot be opened (Chinese reason); the road is no longer in use.
    void startFailed(const QUrl &file, const QString &errorText);
    // The file of the song that is to move over opened: takeOver() may follow.
    void readyToTakeOver();
    // The file of the song that was to move over cannot be opened (Chinese reason).
    void takeOverFailed(const QString &errorText);

private:
    enum class Preparation {
        None,     // no open under way
        Start,    // a new song, on the road already, waits for its length
        TakeOver, // a song waits for its file to open before it moves over
    };

    void onFilePrepared();
    void onPreparationFailed(const QString &errorText);
    void startPositionReports();
    void onTick();
    double clamped(double seconds) const;

    EqualizerService &m_engine;
    QTimer m_positionTimer;
    QUrl m_file;
    Preparation m_preparation = Preparation::None;
    bool m_inUse = false;
    bool m_endReported = false;
};
