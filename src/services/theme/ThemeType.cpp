/*
 * Every function forwards to one constant table that holds, for each theme case, its raw value,
 * display name and icon symbol.
 */
#include "services/theme/ThemeType.h"

#include "services/theme/AppearanceCases.h"

namespace ThemeType {

namespace {

// One row per enum case; changing a raw value here stops it matching what the settings store
// already holds.
constexpr AppearanceCases<Value, 3> kCases({{
    {Classic, "classic", "经典", "music.note"},
    {Neumorphism, "neumorphism", "拟态风格", "cube.fill"},
    {KawaiiPink, "kawaiiPink", "可爱粉粉", "heart.fill"},
}});

} // namespace

QList<Value> allCases() { return kCases.allCases(); }
QString rawValue(Value type) { return kCases.rawValue(type); }
std::optional<Value> fromRawValue(const QString &raw) { return kCases.fromRawValue(raw); }
QString displayName(Value type) { return kCases.displayName(type); }
QString icon(Value type) { return kCases.icon(type); }
QList<AppearanceChoice> choices() { return kCases.choices(); }

} // namespace ThemeType
