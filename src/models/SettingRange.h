#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The closed range a numeric setting keeps to: the service clamps what it is given into it, and
// the setting's slider spans it, so the two cannot drift apart. QML reads range.minimum and
// range.maximum from the service's …Range property.
class SettingRange
{
    Q_GADGET
    QML_VALUE_TYPE(settingRange)
    Q_PROPERTY(double minimum MEMBER minimum CONSTANT)
    Q_PROPERTY(double maximum MEMBER maximum CONSTANT)

public:
    double minimum = 0;
    double maximum = 0;

    // First the smaller of the upper bound and the value, then the larger of the lower bound and
    // that: a value that is not a number ends at the upper bound.
    double clamped(double value) const;

    friend bool operator==(const SettingRange &, const SettingRange &) = default;
};
