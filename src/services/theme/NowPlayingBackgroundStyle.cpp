/*
 * Answers the six-case background style's lookups from one case table.
 */
#include "services/theme/NowPlayingBackgroundStyle.h"

#include "services/theme/AppearanceCases.h"

namespace NowPlayingBackgroundStyle {

namespace {

// The raw strings blur, solid, gradient and clear match NowPlayingConfig's, but Clear is 5 here
// and 3 there, so cross between the enums by raw value, not by number.
constexpr AppearanceCases<Value, 6> kCases({{
    {Blur, "blur", "封面模糊", "drop.fill"},
    {Solid, "solid", "纯色", "rectangle.fill"},
    {Gradient, "gradient", "渐变", "square.stack.3d.up.fill"},
    {CustomColor, "customColor", "自定义颜色", "paintpalette.fill"},
    {CustomImage, "customImage", "自定义图片", "photo.fill"},
    {Clear, "clear", "透明", "square.dashed"},
}});

} // namespace

QList<Value> allCases() { return kCases.allCases(); }
QString rawValue(Value value) { return kCases.rawValue(value); }
std::optional<Value> fromRawValue(const QString &raw) { return kCases.fromRawValue(raw); }
QString displayName(Value value) { return kCases.displayName(value); }
QString icon(Value value) { return kCases.icon(value); }
QList<AppearanceChoice> choices() { return kCases.choices(); }

} // namespace NowPlayingBackgroundStyle
