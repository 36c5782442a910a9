#pragma once

#include "models/AppearanceChoice.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The persisted name of an interface theme. QML reads the cases as ThemeType.Classic,
// ThemeType.Neumorphism and ThemeType.KawaiiPink; the raw values are what the settings store keeps.
namespace ThemeType {
Q_NAMESPACE
QML_ELEMENT

enum Value {
    Classic,     // the plain look built from the system colours
    Neumorphism, // soft grey-blue surfaces raised by paired shadows
    KawaiiPink,  // pink, light/dark adaptive, with a pink-to-purple wash
};
Q_ENUM_NS(Value)

// classic, neumorphism, kawaiiPink: the order in which the switcher cycles and indexes.
QList<Value> allCases();
QString rawValue(Value type);
// Exact, case-sensitive match of a raw value; nothing for any other string.
std::optional<Value> fromRawValue(const QString &raw);
QString displayName(Value type);
// Symbol name of the theme's icon.
QString icon(Value type);
QList<AppearanceChoice> choices();

} // namespace ThemeType
