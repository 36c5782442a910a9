#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QtQml/qqmlregistration.h>

// A linear wash over a whole screen: evenly spaced colours from `start` to `end`, both given as
// fractions of the area (0,0 is the top-left corner, 1,1 the bottom-right one).
class ThemeGradient
{
    Q_GADGET
    QML_VALUE_TYPE(themeGradient)
    Q_PROPERTY(QList<QColor> colors MEMBER colors CONSTANT)
    Q_PROPERTY(QPointF start MEMBER start CONSTANT)
    Q_PROPERTY(QPointF end MEMBER end CONSTANT)

public:
    QList<QColor> colors;
    QPointF start;
    QPointF end;

    friend bool operator==(const ThemeGradient &, const ThemeGradient &) = default;
};
