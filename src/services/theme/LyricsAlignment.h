#pragma once

#include "models/AppearanceChoice.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The horizontal alignment of the lyric lines.
namespace LyricsAlignment {
Q_NAMESPACE
QML_ELEMENT

enum Value {
    Left,   // lines start at the left edge
    Center, // lines are centred
};
Q_ENUM_NS(Value)

QList<Value> allCases();
QString rawValue(Value value);
// Exact, case-sensitive match of a raw value; nothing for any other string.
std::optional<Value> fromRawValue(const QString &raw);
QString displayName(Value value);
QList<AppearanceChoice> choices();
// How the lines of a several-line text align, and how a line sits in a wider frame.
Qt::Alignment textAlignment(Value value);
Qt::Alignment frameAlignment(Value value);

} // namespace LyricsAlignment
