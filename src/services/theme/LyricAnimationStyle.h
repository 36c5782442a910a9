#pragma once

#include "models/AppearanceChoice.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The animation of a change of the current lyric line.
namespace LyricAnimationStyle {
Q_NAMESPACE
QML_ELEMENT

enum Value {
    Bounce,     // the line jumps into place
    Fade,       // the line fades in
    Slide,      // the line slides in
    Scale,      // the line grows in
    Typewriter, // the line drops in from above
};
Q_ENUM_NS(Value)

QList<Value> allCases();
QString rawValue(Value value);
// Exact, case-sensitive match of a raw value; nothing for any other string.
std::optional<Value> fromRawValue(const QString &raw);
QString displayName(Value value);
QList<AppearanceChoice> choices();
// Symbol name of the style's icon.
QString icon(Value value);

} // namespace LyricAnimationStyle
