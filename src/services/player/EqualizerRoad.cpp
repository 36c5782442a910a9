#include "services/player/EqualizerRoad.h"

#include "services/equalizer/EqualizerService.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kLastMoment = 0.001;
}

EqualizerRoad::EqualizerRoad(EqualizerService &engine, std::chrono::milliseconds positionInterval, QObject *parent)
    : QObject(parent)
    , m_engine(engine)
{
    m_positionTimer.setInterval(positionInterval);
    connect(&m_positionTimer, &QTimer::timeout, this, &EqualizerRoad::onTick);
    connect(&m_engine, &EqualizerService::playbackFailed, this, [this](const QString &errorText) {
        if (!m_inUse)
            return;
        pause();
        emit failed(errorText);
    });
}

bool EqualizerRoad::start(const QUrl &file, float volume, QString *errorText)
{
    return takeOver(file, 0.0, true, volume, errorText);
}

bool EqualizerRoad::takeOver(const QUrl &file, double position, bool shouldPlay, float volume, QString *errorText)
{
    m_inUse = false;
    if (!m_engine.prepareToPlay(file, errorText))
        return false;
    m_endReported = false;
    // The media player's position can lie at or past the end as the engine counts the file.
    if (position > 0)
        m_engine.seek(clamped(position));
    m_engine.setVolume(volume);
    if (shouldPlay)
        m_engine.play();
    m_inUse = true;
    startPositionReports();
    return true;
}

void EqualizerRoad::leave()
{
    if (m_inUse) {
        m_engine.stop();
        m_positionTimer.stop();
    }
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
    if (std::isfinite(position) && position >= 0)
        emit positionObserved(position);
    if (m_engine.hasReachedEnd() && !m_endReported) {
        m_endReported = true;
        emit reachedEnd();
    }
}

double EqualizerRoad::clamped(double seconds) const
{
    if (!std::isfinite(seconds))
        return 0.0;
    // At the very end the engine would have nothing left to play and so never report the end;
    // a millisecond before it, the end comes as it does for any file that plays out.
    return std::clamp(seconds, 0.0, std::max(0.0, m_engine.duration() - kLastMoment));
}
