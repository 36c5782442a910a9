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

    // A new song from its start, playing. False (and not in use) when the engine cannot take the
    // file; the reason is in errorText.
    bool start(const QUrl &file, float volume, QString *errorText);
    // The current song moving over at a position (kept inside the file), playing or not. False
    // (and not in use) when the engine cannot take the file.
    bool takeOver(const QUrl &file, double position, bool shouldPlay, float volume, QString *errorText);
    // Stops the engine and its position reports; the song is no longer on this road.
    void leave();

    void play();
    void pause();
    // Seconds, kept inside the file (a millisecond before its end at the latest, so that the end
    // is still reported).
    void seek(double seconds);
    void setVolume(float volume);

    bool isPlaying() const;
    double duration() const;
    double currentTime() const;

signals:
    void positionObserved(double seconds);
    // Once per schedule: the decoder reached the end of the file and the output played it.
    void reachedEnd();
    // The song on this road cannot be played (Chinese reason); the engine is paused.
    void failed(const QString &errorText);

private:
    void startPositionReports();
    void onTick();
    double clamped(double seconds) const;

    EqualizerService &m_engine;
    QTimer m_positionTimer;
    bool m_inUse = false;
    bool m_endReported = false;
};
