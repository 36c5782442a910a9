#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// One accent colour the user can pick, under its unique Chinese name. The name is what the
// settings store keeps; the list is the only link from a stored name back to a colour.
class AccentPreset
{
    Q_GADGET
    QML_VALUE_TYPE(accentPreset)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QColor color MEMBER color CONSTANT)

public:
    QString name;
    QColor color;

    // The eleven presets in the picker's order, "粉红" first and "系统" (the application's own
    // accent colour) last.
    static QList<AccentPreset> all();

    friend bool operator==(const AccentPreset &, const AccentPreset &) = default;
};
