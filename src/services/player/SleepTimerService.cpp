#include "services/player/SleepTimerService.h"

#include "platform/SharedInstance.h"

#include <QQmlEngine>

#include <algorithm>
#include <cmath>

using namespace std::chrono;

SleepTimerService::SleepTimerService(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_dependencies(std::move(dependencies))
{
    m_expiry.setSingleShot(true);
    m_expiry.setTimerType(Qt::PreciseTimer);
    connect(&m_expiry, &QTimer::timeout, this, [this] {
        updateRemaining();
        if (isActive())
            armExpiry();
    });
    connect(&m_tick, &QTimer::timeout, this, &SleepTimerService::updateRemaining);
}

SleepTimerService &SleepTimerService::shared()
{
    return SharedInstance<SleepTimerService>::current();
}

SleepTimerService *SleepTimerService::create(QQmlEngine *, QJSEngine *)
{
    SleepTimerService *instance = &shared();
    QQmlEngine::setObjectOwnership(instance, QQmlEngine::CppOwnership);
    return instance;
}

void SleepTimerService::start(int minutes)
{
    m_minutes = std::max(minutes, 0);
    m_expiry.stop();
    m_tick.stop();
    if (m_minutes > 0) {
        const milliseconds length = m_dependencies.minuteLength * m_minutes;
        m_deadline = m_dependencies.clock() + length;
        armExpiry();
        // A tick per displayed second, whatever a minute lasts.
        m_tick.start(std::max(m_dependencies.minuteLength / 60, milliseconds(1)));
    }
    emit minutesChanged();
    updateRemaining();
}

QString SleepTimerService::remainingText() const
{
    if (m_minutes <= 0)
        return {};
    const int hours = m_remainingSeconds / 3600;
    const int minutes = m_remainingSeconds / 60 % 60;
    const int seconds = m_remainingSeconds % 60;
    if (hours > 0)
        return QStringLiteral("%1:%2:%3").arg(hours).arg(minutes, 2, 10, QLatin1Char('0')).arg(seconds, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2").arg(minutes).arg(seconds, 2, 10, QLatin1Char('0'));
}

QString SleepTimerService::formatMinutes(int minutes)
{
    if (minutes <= 0)
        return QStringLiteral("关闭");
    if (minutes < 60)
        return QStringLiteral("%1 分钟").arg(minutes);
    if (minutes % 60 == 0)
        return QStringLiteral("%1 小时").arg(minutes / 60);
    return QStringLiteral("%1 小时 %2 分钟").arg(minutes / 60).arg(minutes % 60);
}

// Seconds left in displayed seconds (a shortened minute still shows 60 of them), rounded up so
// the display reaches 0:00 only at expiry, which comes with the first look at the clock past the
// deadline.
void SleepTimerService::updateRemaining()
{
    if (m_minutes <= 0) {
        setRemainingSeconds(0);
        return;
    }
    const milliseconds left = m_deadline - m_dependencies.clock();
    if (left <= milliseconds(0)) {
        expire();
        return;
    }
    const double perSecond = std::max(double(m_dependencies.minuteLength.count()) / 60.0, 1e-3);
    setRemainingSeconds(int(std::ceil(double(left.count()) / perSecond)));
}

// The expiry timer wakes when the clock should reach the deadline; a clock that runs behind the
// timers (a test's, held still) is looked at again after the remainder.
void SleepTimerService::armExpiry()
{
    m_expiry.start(std::max(m_deadline - m_dependencies.clock(), milliseconds(1)));
}

void SleepTimerService::expire()
{
    m_expiry.stop();
    m_tick.stop();
    m_minutes = 0;
    emit minutesChanged();
    setRemainingSeconds(0);
    if (m_dependencies.pausePlayback)
        m_dependencies.pausePlayback();
}

void SleepTimerService::setRemainingSeconds(int seconds)
{
    m_remainingSeconds = seconds;
    emit remainingSecondsChanged();
}
