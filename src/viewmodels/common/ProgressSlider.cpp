/*
 * Keeps the seek bar's drag state in two fields. move() marks a drag and stores the fraction,
 * release() turns it into an outcome and clears the flag, and reset() drops it. value() and
 * displayTime() read the same fields, so the thumb and the label follow the drag.
 */
#include "viewmodels/common/ProgressSlider.h"

#include "platform/DecimalText.h"
#include "platform/LogCategories.h"
#include "services/player/SeekRule.h"

#include <QDebug>

#include <algorithm>
#include <cmath>

void ProgressSlider::move(double fraction)
{
    m_isDragging = true;
    // NaN passes through std::max and std::min unchanged, so it is mapped to 0 first.
    m_dragProgress = std::isnan(fraction) ? 0.0 : std::min(std::max(fraction, 0.0), 1.0);
}

ProgressSlider::Outcome ProgressSlider::release(double duration)
{
    const bool moved = m_isDragging;
    m_isDragging = false;
    if (!moved)
        return {};
    const double seekTime = m_dragProgress * duration;
    qCInfo(lcUi).noquote() << QStringLiteral("📍 Slider: dragProgress=%1, duration=%2, seekTime=%3")
                                  .arg(DecimalText::of(m_dragProgress), DecimalText::of(duration), DecimalText::of(seekTime));
    // EndTrack needs a finite positive duration, and either a release within SeekRule::kEndMargin
    // of the end or at 0.999 of the bar or beyond. Anything else seeks, and clampedTarget gets a
    // limit of 0 when the duration is not finite.
    if (std::isfinite(duration) && duration > 0
        && (duration - seekTime <= SeekRule::kEndMargin || m_dragProgress >= 0.999))
        return {Action::EndTrack, duration};
    return {Action::Seek, SeekRule::clampedTarget(seekTime, std::isfinite(duration) ? std::max(duration, 0.0) : 0.0)};
}

void ProgressSlider::reset()
{
    m_isDragging = false;
    m_dragProgress = 0;
}

double ProgressSlider::displayTime(double currentTime, double duration) const
{
    const double candidate = m_isDragging ? m_dragProgress * duration : currentTime;
    return std::isfinite(candidate) ? std::max(candidate, 0.0) : 0.0;
}

double ProgressSlider::progress(double currentTime, double duration)
{
    if (!(duration > 0) || !std::isfinite(currentTime))
        return 0;
    return std::min(std::max(currentTime / duration, 0.0), 1.0);
}

QString ProgressSlider::formatTime(double seconds)
{
    // The 1e15 cap keeps the conversion to qint64 in range.
    const qint64 whole = std::isfinite(seconds) && seconds > 0 ? qint64(std::min(seconds, 1e15)) : 0;
    return QStringLiteral("%1:%2").arg(whole / 60).arg(whole % 60, 2, 10, QLatin1Char('0'));
}
