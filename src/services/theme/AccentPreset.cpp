/*
 * Rebuilds the list on each call from NamedColor. Renaming an entry would leave stored choices
 * with no colour. The last entry follows the application's accent rather than a fixed colour.
 */
#include "services/theme/AccentPreset.h"

#include "services/theme/NamedColor.h"

QList<AccentPreset> AccentPreset::all()
{
    return {
        {QStringLiteral("粉红"), NamedColor::pink()},   {QStringLiteral("红色"), NamedColor::red()},
        {QStringLiteral("橙色"), NamedColor::orange()}, {QStringLiteral("黄色"), NamedColor::yellow()},
        {QStringLiteral("绿色"), NamedColor::green()},  {QStringLiteral("薄荷"), NamedColor::mint()},
        {QStringLiteral("青色"), NamedColor::teal()},   {QStringLiteral("蓝色"), NamedColor::blue()},
        {QStringLiteral("靛蓝"), NamedColor::indigo()}, {QStringLiteral("紫色"), NamedColor::purple()},
        {QStringLiteral("系统"), NamedColor::applicationAccent()},
    };
}
