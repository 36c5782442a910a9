#include "services/theme/ThemeType.h"

namespace ThemeType {

QList<Value> allCases()
{
    return {Classic, Neumorphism, KawaiiPink};
}

QString rawValue(Value type)
{
    switch (type) {
    case Classic:
        return QStringLiteral("classic");
    case Neumorphism:
        return QStringLiteral("neumorphism");
    case KawaiiPink:
        return QStringLiteral("kawaiiPink");
    }
    Q_UNREACHABLE();
}

std::optional<Value> fromRawValue(const QString &raw)
{
    for (const Value type : allCases()) {
        if (rawValue(type) == raw)
            return type;
    }
    return std::nullopt;
}

QString displayName(Value type)
{
    switch (type) {
    case Classic:
        return QStringLiteral("经典");
    case Neumorphism:
        return QStringLiteral("拟态风格");
    case KawaiiPink:
        return QStringLiteral("可爱粉粉");
    }
    Q_UNREACHABLE();
}

QString icon(Value type)
{
    switch (type) {
    case Classic:
        return QStringLiteral("music.note");
    case Neumorphism:
        return QStringLiteral("cube.fill");
    case KawaiiPink:
        return QStringLiteral("heart.fill");
    }
    Q_UNREACHABLE();
}

} // namespace ThemeType
