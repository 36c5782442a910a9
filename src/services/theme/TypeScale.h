#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The sizes text is written in, in pixels, one per role a text plays on a screen; the weight stays
// with the text that is written. ThemeLookTable fills them; QML reads theme.look.text.<role>.
class TypeScale
{
    Q_GADGET
    QML_VALUE_TYPE(typeScale)
    Q_PROPERTY(int display MEMBER display CONSTANT)
    Q_PROPERTY(int largeTitle MEMBER largeTitle CONSTANT)
    Q_PROPERTY(int pageTitle MEMBER pageTitle CONSTANT)
    Q_PROPERTY(int title MEMBER title CONSTANT)
    Q_PROPERTY(int title2 MEMBER title2 CONSTANT)
    Q_PROPERTY(int title3 MEMBER title3 CONSTANT)
    Q_PROPERTY(int lyric MEMBER lyric CONSTANT)
    Q_PROPERTY(int body MEMBER body CONSTANT)
    Q_PROPERTY(int callout MEMBER callout CONSTANT)
    Q_PROPERTY(int subheadline MEMBER subheadline CONSTANT)
    Q_PROPERTY(int notice MEMBER notice CONSTANT)
    Q_PROPERTY(int footnote MEMBER footnote CONSTANT)
    Q_PROPERTY(int caption MEMBER caption CONSTANT)
    Q_PROPERTY(int caption2 MEMBER caption2 CONSTANT)
    Q_PROPERTY(int tiny MEMBER tiny CONSTANT)
    Q_PROPERTY(int micro MEMBER micro CONSTANT)

public:
    int display = 0;     // a value read at a glance: the lyrics offset being set
    int largeTitle = 0;  // the heading of a screen that stands alone (the forced update)
    int pageTitle = 0;   // the title of a tab's root page
    int title = 0;       // the heading of a sheet's main message
    int title2 = 0;      // a detail page's title, a large symbol beside a heading
    int title3 = 0;      // a section's heading, an empty state's symbol
    int lyric = 0;       // the one lyric line under the mini player's title
    int body = 0;        // row titles, buttons, form text
    int callout = 0;     // text beside a control, a sheet's row
    int subheadline = 0; // a row's second line, a secondary button
    int notice = 0;      // alerts and toasts
    int footnote = 0;    // a short explanation under a control
    int caption = 0;     // counts, durations, section captions
    int caption2 = 0;    // badges, small labels
    int tiny = 0;        // tab labels, the equalizer's gains
    int micro = 0;       // the equalizer's band frequencies

    friend bool operator==(const TypeScale &, const TypeScale &) = default;
};
