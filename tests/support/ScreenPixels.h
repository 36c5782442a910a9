#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>

class QQuickItem;
class QQuickWindow;

// What a window really draws, read off its grabbed image, for looks tests: the contrast of each
// text against the pixels behind it, and the rectangle an item takes on screen.
class ScreenPixels
{
public:
    struct TextContrast
    {
        QString text;
        QString objectName;
        QRectF rect;  // the painted text, in window coordinates
        double ratio; // the lowest over the pixels behind the text
        bool symbol;  // one of the kit's symbols rather than a text
        QColor color; // the colour it is drawn in
    };

    // The WCAG contrast ratio of two opaque colours, 1 to 21.
    static double contrast(const QColor &first, const QColor &second);
    static double luminance(const QColor &color);

    // Every text and symbol under root that a user sees (shown, not transparent, inside the window and its
    // clipping parents), with its contrast against what is drawn behind it: the texts are made
    // transparent for one grab of the window, and the text's own colour, with the opacities it is
    // drawn at, is laid over each pixel of that picture.
    static QList<TextContrast> textContrasts(QQuickWindow *window, QQuickItem *root);
    // The texts of that list below the ratio (symbols: below symbolRatio, as for any graphic),
    // as "«text» (name) 3.1:1 at x,y" lines for a failure message.
    static QStringList below(const QList<TextContrast> &contrasts, double ratio, double symbolRatio = 3);
    // What writes on an accent plate (bold labels and symbols) and is not as it should be: not
    // white where white is wanted (it keeps 3:1 on the plate), not dark where it is not, or
    // below 3:1 either way; as lines for a failure message.
    static QStringList plateWritingFaults(const QList<TextContrast> &contrasts, bool white);

    // How a picture drawn in one colour (a symbol, an icon in a menu) stands out, read off the
    // drawn pixels alone: the contrast between the colour most of its square shows (what it lies
    // on) and its pixel furthest from that colour. Rect in window coordinates.
    static double pictureContrast(const QImage &shot, const QRectF &rect);
    // The colour drawn at that point of the window's picture (window coordinates).
    static QColor drawnAt(const QImage &shot, const QPointF &point);

    // The part of the item's own rectangle (not what it paints beyond it) the user sees, in window
    // coordinates: cut by the window and by every clipping parent; empty when the item is hidden.
    static QRectF visibleRect(const QQuickItem *item);
};
