#pragma once

#include <QColor>
#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// For QML: the address of a themed plate's glow picture (see SoftShadowImageProvider). Sizes in
// points; the glow's area is the plate with glowRadius + cornerRadius on every side.
class SoftShadows : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE static QUrl source(double width, double height, double glowRadius, double cornerRadius,
                                   double spread, const QColor &color);
};
