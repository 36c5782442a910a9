#pragma once

#include <QColor>
#include <QObject>
#include <QPointF>
#include <QtQml/qqmlregistration.h>

// How one kind of themed surface is drawn: a rounded plate with an optional outline and up to two
// soft shadows (colour, blur radius and offset, in points), the shadows lying under the plate in
// the order given. ShadowedPlate draws it; the values come from the theme's look table.
class SurfaceLook
{
    Q_GADGET
    QML_VALUE_TYPE(surfaceLook)
    Q_PROPERTY(double radius MEMBER radius CONSTANT)
    Q_PROPERTY(QColor fillColor MEMBER fillColor CONSTANT)
    Q_PROPERTY(QColor borderColor MEMBER borderColor CONSTANT)
    Q_PROPERTY(double borderWidth MEMBER borderWidth CONSTANT)
    Q_PROPERTY(QColor shadowColor MEMBER shadowColor CONSTANT)
    Q_PROPERTY(double shadowRadius MEMBER shadowRadius CONSTANT)
    Q_PROPERTY(QPointF shadowOffset MEMBER shadowOffset CONSTANT)
    Q_PROPERTY(QColor secondShadowColor MEMBER secondShadowColor CONSTANT)
    Q_PROPERTY(double secondShadowRadius MEMBER secondShadowRadius CONSTANT)
    Q_PROPERTY(QPointF secondShadowOffset MEMBER secondShadowOffset CONSTANT)

public:
    double radius = 12;
    QColor fillColor = QColor(Qt::transparent);
    QColor borderColor = QColor(Qt::transparent);
    double borderWidth = 0;
    QColor shadowColor = QColor(Qt::transparent);
    double shadowRadius = 0;
    QPointF shadowOffset;
    QColor secondShadowColor = QColor(Qt::transparent);
    double secondShadowRadius = 0;
    QPointF secondShadowOffset;

    friend bool operator==(const SurfaceLook &, const SurfaceLook &) = default;
};
