#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// One case of an appearance enumeration as a picker lists it: the case itself, its stored raw
// value, its Chinese label and, where the case has them, its symbol and picture names.
class AppearanceChoice
{
    Q_GADGET
    QML_VALUE_TYPE(appearanceChoice)
    Q_PROPERTY(int value MEMBER value CONSTANT)
    Q_PROPERTY(QString rawValue MEMBER rawValue CONSTANT)
    Q_PROPERTY(QString displayName MEMBER displayName CONSTANT)
    Q_PROPERTY(QString icon MEMBER icon CONSTANT)
    Q_PROPERTY(QString imageName MEMBER imageName CONSTANT)

public:
    int value = 0;
    QString rawValue;
    QString displayName;
    QString icon;      // empty when the case has no symbol
    QString imageName; // empty when the case has no picture

    friend bool operator==(const AppearanceChoice &, const AppearanceChoice &) = default;
};
