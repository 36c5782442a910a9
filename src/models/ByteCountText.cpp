/*
 * Formats a byte count with decimal units and one decimal in the user's locale.
 */
#include "models/ByteCountText.h"

#include <QLocale>

#include <iterator>

QString ByteCountText::text(qint64 bytes)
{
    if (bytes < 1000)
        return QStringLiteral("%1 字节").arg(bytes);
    static const char *const units[] = {"KB", "MB", "GB", "TB", "PB"};
    double value = double(bytes) / 1000;
    int unit = 0;
    // The unit changes where one decimal would round up to 1000.
    while (value >= 999.95 && unit + 1 < int(std::size(units))) {
        value /= 1000;
        ++unit;
    }
    // 999,960 bytes gives 999.96, past the threshold, so it shows as 1.0 MB rather than 1000.0 KB.
    return QLocale().toString(value, 'f', 1) + QLatin1Char(' ') + QLatin1String(units[unit]);
}
