#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// The coloured square behind a settings row's white symbol. The signal colours that are light
// (orange, green, cyan) left the symbol at 2.2–2.5:1; such a colour is deepened just enough that
// the white symbol keeps 3:1, the others stay as they are.
class BadgeColor : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE static QColor underWhiteSymbol(const QColor &color);
};
