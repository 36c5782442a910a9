#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// The themed looks give colours as "primary colour × 0.3": the colour with its own opacity
// multiplied by a factor. QML reaches that one rule here.
class ColorOpacity : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE static QColor scaled(const QColor &color, double factor);
};
