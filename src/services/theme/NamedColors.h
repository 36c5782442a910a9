#pragma once

#include "services/theme/NamedColor.h"

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// The standard named colours for QML, where a screen gives a badge or a mark a fixed colour of
// its own (a settings row's badge) rather than one of the theme's.
class NamedColors : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor pink READ pink CONSTANT)
    Q_PROPERTY(QColor red READ red CONSTANT)
    Q_PROPERTY(QColor orange READ orange CONSTANT)
    Q_PROPERTY(QColor green READ green CONSTANT)
    Q_PROPERTY(QColor cyan READ cyan CONSTANT)
    Q_PROPERTY(QColor blue READ blue CONSTANT)
    Q_PROPERTY(QColor purple READ purple CONSTANT)
    Q_PROPERTY(QColor gray READ gray CONSTANT)

public:
    using QObject::QObject;

    static QColor pink() { return NamedColor::pink(); }
    static QColor red() { return NamedColor::red(); }
    static QColor orange() { return NamedColor::orange(); }
    static QColor green() { return NamedColor::green(); }
    static QColor cyan() { return NamedColor::cyan(); }
    static QColor blue() { return NamedColor::blue(); }
    static QColor purple() { return NamedColor::purple(); }
    static QColor gray() { return NamedColor::gray(); }
};
