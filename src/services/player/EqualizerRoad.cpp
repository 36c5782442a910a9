/*
 * Drives the equalizer engine for the player. start() and prepareTakeOver() ask the engine to open
 * a file and record in m_preparation which kind of open is pending. The engine's filePrepared or
 * preparationFailed signal then turns that into lengthKnown()/readyToTakeOver() or
 * startFailed()/takeOverFailed(). m_inUse decides whether engine failures and output-waiting
 * changes are passed on, so they are ignored while the song is elsewhere. A timer polls the engine
 * while playing, emitting positions and emitting the end once until the next start, takeover or
 * seek.
 */
#include "services/player/EqualizerRoad.h"

#include "services/equalizer/EqualizerService.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {
// Seconds that clamped() keeps back from the file's end.
constexpr double kLastMoment = 0.001;
}

EqualizerRoad::EqualizerRoad(EqualizerService &engine, std::chrono::milliseconds positionInterval, QObject *parent)
    : QObject(parent)
    , m_engine(engine)
{
    m_positionTimer.setInterval(positionInterval);
    connect(&m_positionTimer, &QTimer::timeout, this, &EqualizerRoad::onTick);
    // An engine failure reaches the player only while this road carries the song; pause() also
    // stops the position reports before failed() is emitted.
    connect(&m_engine, &EqualizerService::playbackFailed, this, [this](const QString &errorText) {
        if (!m_inUse)
            return;
        pause();
        emit failed(errorText);
    });
    connect(&m_engine, &EqualizerService::filePrepared, this, &EqualizerRoad::onFilePrepared);
    connect(&m_engine, &EqualizerService::isWaitingForOutputChanged, this, [this] {
        if (m_inUse)
            emit isWaitingForOutputChanged();
    });
    connect(&m_engine, &EqualizerService::preparationFailed, this, &EqualizerRoad::onPreparationFailed);
}

bool EqualizerRoad::start(const QUrl &file, float volume, QString *errorText)
{
    // Cleared before the engine call, so a refusal leaves the road not in use with no open
    // pending, and a filePrepared from an earlier open emits nothing.
    m_inUse = false;
    m_preparation = Preparation::None;
    if (!m_engine.prepareToPlay(file, errorText))
        return false;
    m_file = file;
    m_preparation = Preparation::Start;
    m_endReported = false;
    m_engine.setVolume(volume);
    m_engine.play();
    m_inUse = true;
    startPositionReports();
    return true;
}

bool EqualizerRoad::prepareTakeOver(const QUrl &file, QString *errorText)
{
    m_inUse = false;
    m_preparation = Preparation::None;
    // Position reports stop because the song stays on the player's other road until takeOver().
    m_positionTimer.stop();
    if (!m_engine.prepareToPlay(file, errorText))
        return false;
    m_file = file;
    m_preparation = Preparation::TakeOver;
    return true;
}

void EqualizerRoad::takeOver(double position, bool shouldPlay, float volume)
{
    m_endReported = false;
    // The media player's position can lie at or past the end as the engine counts the file.
    if (position > 0)
        m_engine.seek(clamped(position));
    m_engine.setVolume(volume);
    if (shouldPlay)
        m_engine.play();
    m_inUse = true;
    startPositionReports();
}

void EqualizerRoad::onFilePrepared()
{
    // std::exchange reads and clears the pending kind in one step, so a second filePrepared for
    // the same open emits nothing.
    const Preparation preparation = std::exchange(m_preparation, Preparation::None);
    if (preparation == Preparation::Start)
        emit lengthKnown(m_engine.duration());
    else if (preparation == Preparation::TakeOver)
        emit readyToTakeOver();
}

void EqualizerRoad::onPreparationFailed(const QString &errorText)
{
    const Preparation preparation = std::exchange(m_preparation, Preparation::None);
    // Only a start had already marked the road in use and begun reports, so only that case undoes
    // them.
    if (preparation == Preparation::Start) {
        m_inUse = false;
        m_positionTimer.stop();
        emit startFailed(m_file, errorText);
    } else if (preparation == Preparation::TakeOver) {
        emit takeOverFailed(errorText);
    }
}

void EqualizerRoad::leave()
{
    // The engine is stopped only when it carries this road's song or has an open pending, so
    // leaving an idle road leaves the engine alone.
    if (m_inUse || m_preparation != Preparation::None) {
        m_engine.stop();
        m_positionTimer.stop();
    }
    m_preparation = Preparation::None;
    m_inUse = false;
}

void EqualizerRoad::play()
{
    m_engine.play();
    startPositionReports();
}

void EqualizerRoad::pause()
{
    m_engine.pause();
    m_positionTimer.stop();
}

void EqualizerRoad::seek(double seconds)
{
    // Reset so that seeking back after the end lets the end be reported again.
    m_endReported = false;
    m_engine.seek(clamped(seconds));
}

void EqualizerRoad::setVolume(float volume)
{
    m_engine.setVolume(volume);
}

bool EqualizerRoad::isPlaying() const
{
    return m_engine.isPlaying();
}

bool EqualizerRoad::isWaitingForOutput() const
{
    return m_engine.isWaitingForOutput();
}

double EqualizerRoad::duration() const
{
    return m_engine.duration();
}

double EqualizerRoad::currentTime() const
{
    return m_engine.currentTime();
}

void EqualizerRoad::startPositionReports()
{
    m_positionTimer.start();
}

void EqualizerRoad::onTick()
{
    if (!m_inUse)
        return;
    const double position = m_engine.currentTime();
    // NaN, infinite or negative readings are dropped rather than published.
    if (std::isfinite(position) && position >= 0)
        emit positionObserved(position);
    // The engine keeps reporting the end on every tick, so m_endReported limits reachedEnd() to
    // one emission.
    if (m_engine.hasReachedEnd() && !m_endReported) {
        m_endReported = true;
        emit reachedEnd();
    }
}

double EqualizerRoad::clamped(double seconds) const
{
    // A non-finite time goes to the start. For example, with a duration of 180 s, seek(200) gives
    // 179.999. A duration under 1 ms, or 0 while opening, makes the upper bound 0, so every seek
    // goes to 0.
    if (!std::isfinite(seconds))
        return 0.0;
    // At the very end the engine would have nothing left to play and so never report the end;
    // a millisecond before it, the end comes as it does for any file that plays out.
    return std::clamp(seconds, 0.0, std::max(0.0, m_engine.duration() - kLastMoment));
}
