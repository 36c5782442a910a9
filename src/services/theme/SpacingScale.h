#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The steps every gap, margin and padding is measured in, in pixels, from the hairline between
// two words to the inset of a page. ThemeLookTable fills them; QML reads theme.look.space.<step>.
class SpacingScale
{
    Q_GADGET
    QML_VALUE_TYPE(spacingScale)
    Q_PROPERTY(int hairline MEMBER hairline CONSTANT)
    Q_PROPERTY(int tight MEMBER tight CONSTANT)
    Q_PROPERTY(int compact MEMBER compact CONSTANT)
    Q_PROPERTY(int small MEMBER small CONSTANT)
    Q_PROPERTY(int snug MEMBER snug CONSTANT)
    Q_PROPERTY(int medium MEMBER medium CONSTANT)
    Q_PROPERTY(int relaxed MEMBER relaxed CONSTANT)
    Q_PROPERTY(int large MEMBER large CONSTANT)
    Q_PROPERTY(int wide MEMBER wide CONSTANT)
    Q_PROPERTY(int extraWide MEMBER extraWide CONSTANT)

public:
    int hairline = 0;  // a symbol and its text inside a badge
    int tight = 0;     // the lines of one row's text block
    int compact = 0;   // a symbol and its label
    int small = 0;     // items of one row, cards of a grid
    int snug = 0;      // inside a compact control
    int medium = 0;    // a row's content from its edge, rows of a card
    int relaxed = 0;   // a text block inside a card
    int large = 0;     // a page's content from the window's edge, sections of a page
    int wide = 0;      // blocks of a sheet
    int extraWide = 0; // a sheet's content from its edge, separate groups

    friend bool operator==(const SpacingScale &, const SpacingScale &) = default;
};
