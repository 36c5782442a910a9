#pragma once

#include "models/AppearanceChoice.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The look of the now-playing background, one setting per theme. Six cases of its own; not the
// four-case style each theme carries in its NowPlayingConfig.
namespace NowPlayingBackgroundStyle {
Q_NAMESPACE
QML_ELEMENT

enum Value {
    Blur,        // the cover, blurred
    Solid,       // one plain colour
    Gradient,    // a colour wash
    CustomColor, // the colour the user picked
    CustomImage, // the picture the user picked
    Clear,       // whatever lies behind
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

} // namespace NowPlayingBackgroundStyle
