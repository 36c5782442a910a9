#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The corner radii of the plates a screen draws itself (the kit's own surfaces have theirs in
// their SurfaceLook), in pixels, from a progress track to a dialog. Circles take half their size
// instead. ThemeLookTable fills them; QML reads theme.look.corner.<step>.
class CornerScale
{
    Q_GADGET
    QML_VALUE_TYPE(cornerScale)
    Q_PROPERTY(int tiny MEMBER tiny CONSTANT)
    Q_PROPERTY(int small MEMBER small CONSTANT)
    Q_PROPERTY(int compact MEMBER compact CONSTANT)
    Q_PROPERTY(int medium MEMBER medium CONSTANT)
    Q_PROPERTY(int control MEMBER control CONSTANT)
    Q_PROPERTY(int card MEMBER card CONSTANT)
    Q_PROPERTY(int sheet MEMBER sheet CONSTANT)
    Q_PROPERTY(int large MEMBER large CONSTANT)
    Q_PROPERTY(int panel MEMBER panel CONSTANT)
    Q_PROPERTY(int dialog MEMBER dialog CONSTANT)

public:
    int tiny = 0;    // thin bars: a progress track, a drawn line
    int small = 0;   // a tag, a small thumbnail
    int compact = 0; // a row's thumbnail
    int medium = 0;  // a chip, a tab's highlight, a picture in a row
    int control = 0; // a button, a banner
    int card = 0;    // cards and tiles
    int sheet = 0;   // an alert, a sheet's top
    int large = 0;   // a large card, a sheet
    int panel = 0;   // a preview panel, an icon's plate
    int dialog = 0;  // a dialog window

    friend bool operator==(const CornerScale &, const CornerScale &) = default;
};
