#include "services/lyrics/LyricsOffsetService.h"

#include "platform/DefaultsStore.h"
#include "platform/SharedInstance.h"

#include <QtNumeric>

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>

namespace {

// An hour either way is far more than any song needs; a stored value beyond it (a hand-edited or
// damaged settings file) is read as the nearest limit so that applying it can never overflow.
constexpr qint64 kOffsetLimitMs = 60 * 60 * 1000;

QString offsetKey(const QString &songId)
{
    return QStringLiteral("lyricsOffset_") + songId;
}

qint64 saturatingAdd(qint64 a, qint64 b)
{
    qint64 sum = 0;
    if (!qAddOverflow(a, b, &sum))
        return sum;
    return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
}

} // namespace

LyricsOffsetService::LyricsOffsetService(DefaultsStore &defaults, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_offsetChanged(QUuid::createUuid())
{
}

LyricsOffsetService &LyricsOffsetService::shared()
{
    return SharedInstance<LyricsOffsetService>::current();
}

qint64 LyricsOffsetService::getOffset(const QString &songId) const
{
    return std::clamp(m_defaults.integerValue(offsetKey(songId)).value_or(0), -kOffsetLimitMs, kOffsetLimitMs);
}

void LyricsOffsetService::setOffset(qint64 offsetMs, const QString &songId)
{
    m_defaults.setValue(offsetKey(songId), QVariant::fromValue(offsetMs));
    renewToken();
}

void LyricsOffsetService::adjustOffset(qint64 changeMs, const QString &songId)
{
    setOffset(saturatingAdd(getOffset(songId), changeMs), songId);
}

void LyricsOffsetService::resetOffset(const QString &songId)
{
    m_defaults.remove(offsetKey(songId));
    renewToken();
}

qint64 LyricsOffsetService::applyOffset(qint64 playbackTimeMs, const QString &songId) const
{
    return saturatingAdd(playbackTimeMs, getOffset(songId));
}

qint64 LyricsOffsetService::reverseOffset(qint64 lyricTimeMs, const QString &songId) const
{
    // The offset lies within an hour, so its negation cannot overflow.
    return saturatingAdd(lyricTimeMs, -getOffset(songId));
}

QString LyricsOffsetService::formatOffset(qint64 offsetMs)
{
    const double seconds = double(offsetMs) / 1000.0;
    // The C formatting of "%.1f": the exact binary value rounded, ties to even, always with a
    // dot whatever the user's locale. A negative value brings its own minus sign, also when it
    // rounds to "-0.0".
    std::array<char, 32> digits{};
    const auto written = std::to_chars(digits.data(), digits.data() + digits.size(), seconds,
                                       std::chars_format::fixed, 1);
    const QString number = QString::fromLatin1(digits.data(), written.ptr - digits.data());
    return (offsetMs < 0 ? QString() : QStringLiteral("+")) + number + QLatin1Char('s');
}

void LyricsOffsetService::renewToken()
{
    m_offsetChanged = QUuid::createUuid();
    emit offsetChangedChanged();
}
