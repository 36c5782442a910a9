#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class AppTheme;

// The forms of a colour that stay readable in a theme: the colour brought just far enough towards
// black (white on a dark background) to keep 4.5:1 as text, or 3:1 as a symbol or an outline, on
// the theme's background, its surfaces and a selection tinted with the colour; and what writes on
// a plate filled with it. The theme's accent forms come from here, and so does any screen's own
// accent (the equalizer's is the user's, whatever the theme's colour).
class ReadableColor : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE static QColor forText(const AppTheme &theme, const QColor &color);
    Q_INVOKABLE static QColor forSymbol(const AppTheme &theme, const QColor &color);
    // What writes on a plate of that fill: white when it keeps 4.5:1 there, else the black that
    // does. (QML would take a name starting "on" and a capital for a signal handler.)
    Q_INVOKABLE static QColor writingOn(const QColor &fill);

    // The colour as drawn on the first backdrop (a translucent one blended in), then moved towards
    // `towards` in small steps until it keeps the ratio, with a little to spare, on every backdrop.
    static QColor keptOn(const QColor &color, const QColor &towards, const QList<QColor> &backdrops, double ratio);
    // Black on a light background, white on a dark one.
    static QColor strongest(const AppTheme &theme);
    // The theme's background and its surfaces laid on it.
    static QList<QColor> backdrops(const AppTheme &theme);
    // The opaque colour that share of the way from one colour to the other.
    static QColor mixed(const QColor &from, const QColor &to, double share);
};
