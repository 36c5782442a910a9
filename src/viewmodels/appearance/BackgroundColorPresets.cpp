/*
 * Supplies the fixed list of named background colours and a tolerant comparison that decides which
 * preset matches a colour. all() rebuilds the list on each call. isSameColor compares red, green
 * and blue after converting both colours to RGB.
 */
#include "viewmodels/appearance/BackgroundColorPresets.h"

#include "services/theme/NamedColor.h"

#include <cmath>

namespace BackgroundColorPresets {

QList<AccentPreset> all()
{
    // The order here is the order in which the presets are offered. Two entries use literal RGB
    // values instead of NamedColor.
    return {
        {QStringLiteral("紫色"), NamedColor::purple()},
        {QStringLiteral("蓝色"), NamedColor::blue()},
        {QStringLiteral("青色"), QColor(0x32, 0xAD, 0xE6)},
        {QStringLiteral("绿色"), NamedColor::green()},
        {QStringLiteral("黄色"), NamedColor::yellow()},
        {QStringLiteral("橙色"), NamedColor::orange()},
        {QStringLiteral("红色"), NamedColor::red()},
        {QStringLiteral("粉色"), NamedColor::pink()},
        {QStringLiteral("靛蓝"), NamedColor::indigo()},
        {QStringLiteral("薄荷"), NamedColor::mint()},
        {QStringLiteral("棕色"), QColor(0xA2, 0x84, 0x5E)},
        {QStringLiteral("灰色"), NamedColor::gray()},
    };
}

bool isSameColor(const QColor &a, const QColor &b)
{
    // A colour that cannot be read counts as black, as its components stay zero.
    const QColor first = a.isValid() ? a.toRgb() : QColor(0, 0, 0);
    // Converting with toRgb lets colours held in another spec, such as HSV, compare by their RGB
    // values.
    const QColor second = b.isValid() ? b.toRgb() : QColor(0, 0, 0);
    // Each channel must differ by strictly less than 0.1. For example, red at 0.50 against 0.55
    // matches, but 0.50 against 0.70 does not. Alpha never enters the test.
    return std::abs(first.redF() - second.redF()) < 0.1f && std::abs(first.greenF() - second.greenF()) < 0.1f
        && std::abs(first.blueF() - second.blueF()) < 0.1f;
}

} // namespace BackgroundColorPresets
