/*
 * Holds the five lyric animation styles in one case table and answers every lookup of the header
 * from it.
 */
#include "services/theme/LyricAnimationStyle.h"

#include "services/theme/AppearanceCases.h"

namespace LyricAnimationStyle {

namespace {

// Each row gives a case, its raw value, display name and icon symbol; fromRawValue accepts only
// these raw strings.
constexpr AppearanceCases<Value, 5> kCases({{
    {Bounce, "bounce", "弹跳", "arrow.up.arrow.down"},
    {Fade, "fade", "淡入淡出", "circle.lefthalf.filled"},
    {Slide, "slide", "滑动", "arrow.left.arrow.right"},
    {Scale, "scale", "缩放", "arrow.up.left.and.arrow.down.right"},
    {Typewriter, "typewriter", "下落", "arrow.down"},
}});

} // namespace

QList<Value> allCases() { return kCases.allCases(); }
QString rawValue(Value value) { return kCases.rawValue(value); }
std::optional<Value> fromRawValue(const QString &raw) { return kCases.fromRawValue(raw); }
QString displayName(Value value) { return kCases.displayName(value); }
QString icon(Value value) { return kCases.icon(value); }
QList<AppearanceChoice> choices() { return kCases.choices(); }

} // namespace LyricAnimationStyle
