#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class AppTheme;

// The forms of a colour that stay readable in a theme: the colour brought just far enough towards
// black (white on a dark background) to keep 4.5:1 as text, or 3:1 as a symbol or an outline, on
// the theme's background, its surfaces and a selection tinted with the colour; and what writes on
// a plate filled with it. The look table publishes these forms of the theme's accent and of the
// user's; a screen binds to those and asks here only for a colour of its own (a settings badge's).
class ReadableColor : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    static QColor forText(const AppTheme &theme, const QColor &color);
    static QColor forSymbol(const AppTheme &theme, const QColor &color);
    // Text of ordinary weight on a plate of that fill (a highlighted menu entry): white when it
    // keeps 4.5:1 there, else black.
    static QColor writingOn(const QColor &fill);
    // A symbol or a bold label on a plate of that fill ("播放", a chosen chip): white while it keeps
    // 3:1 there, as on the pink and blue accents, else black (on yellow, mint, teal).
    static QColor symbolOn(const QColor &fill);
    // The fill deepened just enough that a white symbol keeps 3:1 on it: for a badge whose symbol
    // stays white whatever its colour.
    Q_INVOKABLE static QColor underWhite(const QColor &fill);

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
