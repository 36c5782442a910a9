/*
 * Answers the four-case background style lookups of NowPlayingConfig from one case table.
 */
#include "services/theme/NowPlayingConfig.h"

#include "services/theme/AppearanceCases.h"

namespace {

// Rows hold case, raw value and display name, with no icon; a raw string outside these four, such
// as customColor, gives no value from backgroundStyleFromRawValue.
constexpr AppearanceCases<NowPlayingConfig::NowPlayingBackgroundStyle, 4> kStyles({{
    {NowPlayingConfig::Blur, "blur", "封面模糊"},
    {NowPlayingConfig::Solid, "solid", "纯色"},
    {NowPlayingConfig::Gradient, "gradient", "渐变"},
    {NowPlayingConfig::Clear, "clear", "跟随系统"},
}});

} // namespace

QList<NowPlayingConfig::NowPlayingBackgroundStyle> NowPlayingConfig::allBackgroundStyles()
{
    return kStyles.allCases();
}

std::optional<NowPlayingConfig::NowPlayingBackgroundStyle> NowPlayingConfig::backgroundStyleFromRawValue(const QString &raw)
{
    return kStyles.fromRawValue(raw);
}

QString NowPlayingConfig::rawValue(NowPlayingBackgroundStyle style)
{
    return kStyles.rawValue(style);
}

QString NowPlayingConfig::displayName(NowPlayingBackgroundStyle style)
{
    return kStyles.displayName(style);
}
