/*
 * Answers every cassette style look-up from one six-row table and keeps each style's built-in
 * cover placement in a switch.
 */
#include "services/theme/CassetteStyle.h"

#include "services/theme/AppearanceCases.h"

namespace CassetteStyle {

namespace {

// Row order sets the order of allCases and choices; no style has an icon.
constexpr AppearanceCases<Value, 6> kCases({{
    {Default, "default", "经典磁带", "", "Cassette"},
    {Style1, "style1", "粉色磁带", "", "Cassette1"},
    {Style2, "style2", "蓝色磁带", "", "Cassette2"},
    {Style3, "style3", "紫色磁带", "", "Cassette3"},
    {Style4, "style4", "橙色磁带", "", "Cassette4"},
    {None, "none", "仅封面", "", ""},
}});

} // namespace

QList<Value> allCases() { return kCases.allCases(); }
QString rawValue(Value value) { return kCases.rawValue(value); }
std::optional<Value> fromRawValue(const QString &raw) { return kCases.fromRawValue(raw); }
QString displayName(Value value) { return kCases.displayName(value); }
QList<AppearanceChoice> choices() { return kCases.choices(); }

std::optional<QString> imageName(Value value)
{
    const QString name = kCases.imageName(value);
    // Only None has an empty picture name, and it maps to nothing.
    return name.isEmpty() ? std::nullopt : std::optional<QString>(name);
}

CassetteConfig defaultConfig(Value value)
{
    switch (value) {
    case Default:
        return {0.18, 0, -0.2};
    case Style1:
        return {0.25, 0, -0.15};
    case Style2:
        return {0.22, 0, -0.1};
    case Style3:
        return {0.24, 0, -0.12};
    case Style4:
        return {0.23, 0, -0.14};
    case None:
        // Scale 1 with no shift lets the cover fill its whole area, since there is no cassette
        // around it.
        return {1, 0, 0};
    }
    Q_UNREACHABLE();
}

} // namespace CassetteStyle
