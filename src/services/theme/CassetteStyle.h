#pragma once

#include "models/AppearanceChoice.h"
#include "services/theme/CassetteConfig.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The cassette picture around the cover on the pink theme's now-playing screen.
namespace CassetteStyle {
Q_NAMESPACE
QML_ELEMENT

enum Value {
    Default, // the classic cassette
    Style1,  // pink
    Style2,  // blue
    Style3,  // purple
    Style4,  // orange
    None,    // the cover alone
};
Q_ENUM_NS(Value)

QList<Value> allCases();
QString rawValue(Value value);
// Exact, case-sensitive match of a raw value; nothing for any other string.
std::optional<Value> fromRawValue(const QString &raw);
QString displayName(Value value);
QList<AppearanceChoice> choices();
// Name of the cassette picture; nothing for the cover alone.
std::optional<QString> imageName(Value value);
// The built-in placement of the cover in the picture.
CassetteConfig defaultConfig(Value value);

} // namespace CassetteStyle
