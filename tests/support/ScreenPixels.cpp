/*
 * Measures, from grabbed window pictures, how well drawn text and symbols stand out from what lies
 * behind them, and which part of an item the user sees. textContrasts gathers every visible text
 * and symbol under a root, works out where its glyphs lie, makes them all transparent for one
 * grab, restores their opacities, then lays each one's colour over every pixel behind it and keeps
 * the lowest WCAG ratio. below and plateWritingFaults turn that list into failure lines, and
 * pictureContrast and drawnAt read an existing picture directly.
 */
#include "ScreenPixels.h"

#include <QHash>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>
#include <cmath>

namespace {

// Turns an sRGB channel in 0..1 into linear light with the piecewise sRGB curve: 0.5 gives about
// 0.214, while 0.04 falls on the straight part and gives 0.04 / 12.92 ≈ 0.0031.
double channel(double value)
{
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

// Multiplies the item's opacity by that of every ancestor, as the scene does when it draws: an
// item at 0.5 inside a parent at 0.6 is drawn at 0.3.
double drawnOpacity(const QQuickItem *item)
{
    double opacity = 1;
    for (const QQuickItem *up = item; up; up = up->parentItem())
        opacity *= up->opacity();
    return opacity;
}

// Texts of every kind the scene draws: Text and Label, text fields and the labels inside
// buttons.
bool isText(const QQuickItem *item)
{
    // inherits() also matches subclasses, so the controls' Label, TextField and TextArea, which
    // derive from these types, are counted too.
    return item->inherits("QQuickText") || item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit");
}

// The kit's symbols: a picture drawn in one colour.
bool isSymbol(const QQuickItem *item)
{
    // A plain Image has neither a symbol nor a color property, so it is not taken for a symbol.
    return item->inherits("QQuickImage") && item->property("symbol").isValid() && item->property("color").isValid();
}

QString shownText(const QQuickItem *item)
{
    // A symbol's name stands in for its text, so that it has something to report and is not
    // dropped as empty.
    if (isSymbol(item))
        return item->property("symbol").toString();
    // Fields with any echo mode but Normal report displayText, the mask characters actually drawn;
    // with NoEcho this is empty, and collectTexts then skips the field.
    if (item->inherits("QQuickTextInput") && item->property("echoMode").toInt() != 0)
        return item->property("displayText").toString();
    return item->property("text").toString();
}

// Where the glyphs lie inside the text item (its content box placed by the alignment).
QRectF paintedRect(const QQuickItem *item)
{
    if (isSymbol(item))
        return item->boundingRect();
    // The glyph box is the content size, capped by the item's own size, so elided or overflowing
    // text is not measured beyond the item.
    const qreal width = std::min(item->width(), item->property("contentWidth").toReal());
    const qreal height = std::min(item->height(), item->property("contentHeight").toReal());
    // Text inputs and edits are taken as drawn from their top-left corner, without alignment or
    // padding.
    if (!item->inherits("QQuickText"))
        return QRectF(0, 0, width, height);
    // The effective alignment already takes right-to-left mirroring into account; the declared one
    // is used where that property does not exist.
    const int horizontal = item->property("effectiveHorizontalAlignment").isValid()
        ? item->property("effectiveHorizontalAlignment").toInt()
        : item->property("horizontalAlignment").toInt();
    const int vertical = item->property("verticalAlignment").toInt();
    // A 100-wide Text whose 40-wide content is centred gets x = 30; right-aligned content gets 60.
    const qreal x = horizontal & Qt::AlignRight ? item->width() - width
        : horizontal & Qt::AlignHCenter         ? (item->width() - width) / 2
                                                : 0;
    const qreal y = vertical & Qt::AlignBottom ? item->height() - height
        : vertical & Qt::AlignVCenter          ? (item->height() - height) / 2
                                               : 0;
    // Labels inside controls keep room for the control's indicator as padding.
    const qreal left = item->property("leftPadding").toReal();
    const qreal top = item->property("topPadding").toReal();
    const qreal right = item->property("rightPadding").toReal();
    const qreal bottom = item->property("bottomPadding").toReal();
    // Right-aligned text moves left by the right padding, and centred text by half the difference:
    // left 10 and right 4 move it 3 to the right. The result is cut to the bounding rectangle.
    const qreal shiftX = horizontal & Qt::AlignRight ? -right : horizontal & Qt::AlignHCenter ? (left - right) / 2 : left;
    const qreal shiftY = vertical & Qt::AlignBottom ? -bottom : vertical & Qt::AlignVCenter ? (top - bottom) / 2 : top;
    return QRectF(x + shiftX, y + shiftY, width, height) & item->boundingRect();
}

// Source-over blend of the text colour at the given alpha onto an opaque pixel, one channel at a
// time: white at 0.5 over black gives grey at 0.5. The result is opaque.
QColor over(const QColor &top, double alpha, QRgb below)
{
    return QColor::fromRgbF(top.redF() * alpha + qRed(below) / 255.0 * (1 - alpha),
                            top.greenF() * alpha + qGreen(below) / 255.0 * (1 - alpha),
                            top.blueF() * alpha + qBlue(below) / 255.0 * (1 - alpha));
}

// Prunes a whole subtree once an item is hidden or at most 0.01 opaque, because its children are
// not drawn either. Texts that are only whitespace are skipped.
void collectTexts(QQuickItem *item, QList<QQuickItem *> &texts)
{
    if (!item->isVisible() || item->opacity() <= 0.01)
        return;
    if ((isText(item) || isSymbol(item)) && !shownText(item).trimmed().isEmpty())
        texts.append(item);
    for (QQuickItem *child : item->childItems())
        collectTexts(child, texts);
}

} // namespace

// WCAG relative luminance: 0 for black and 1 for white. The colour's alpha is ignored.
double ScreenPixels::luminance(const QColor &color)
{
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) + 0.0722 * channel(color.blueF());
}

// The brighter colour is always put on top, so the order of the arguments does not matter: white
// against black gives 1.05 / 0.05 = 21, and equal colours give 1.
double ScreenPixels::contrast(const QColor &first, const QColor &second)
{
    const double a = luminance(first);
    const double b = luminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// Picks the most frequent colour in the area as what the picture lies on, and returns the highest
// contrast of any pixel colour against it. Alpha is forced opaque before counting, so pixels that
// differ only in alpha count as one colour.
double ScreenPixels::pictureContrast(const QImage &shot, const QRectF &rect)
{
    const qreal scale = shot.devicePixelRatio();
    // The rectangle is scaled by the picture's pixel ratio and clipped to the picture: 10 by 10 at
    // ratio 2 covers 20 by 20 pixels.
    const QRect pixels = QRectF(rect.topLeft() * scale, rect.size() * scale).toAlignedRect() & shot.rect();
    QHash<QRgb, int> counts;
    for (int y = pixels.top(); y <= pixels.bottom(); ++y)
        for (int x = pixels.left(); x <= pixels.right(); ++x)
            ++counts[shot.pixel(x, y) | 0xFF000000];
    // An area lying wholly outside the picture gives 1, the ratio of no contrast.
    if (counts.isEmpty())
        return 1;
    const QRgb backdrop = std::max_element(counts.keyValueBegin(), counts.keyValueEnd(),
                                           [](const auto &a, const auto &b) { return a.second < b.second; })->first;
    double strongest = 1;
    for (auto it = counts.keyBegin(); it != counts.keyEnd(); ++it)
        strongest = std::max(strongest, contrast(QColor(*it), QColor(backdrop)));
    return strongest;
}

QColor ScreenPixels::drawnAt(const QImage &shot, const QPointF &point)
{
    // Scales the window point by the picture's pixel ratio and rounds it to the nearest pixel.
    return shot.pixelColor((point * shot.devicePixelRatio()).toPoint());
}

QRectF ScreenPixels::visibleRect(const QQuickItem *item)
{
    // An item that is not in a window has no scene to map into, so it gets an empty rectangle.
    if (!item->isVisible() || !item->window())
        return {};
    // The item's own rectangle: an empty text field's bounding rectangle is its 1-px cursor.
    QRectF rect = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    rect &= QRectF(QPointF(), item->window()->size());
    // Each clipping ancestor cuts the rectangle in turn; the walk stops as soon as nothing is
    // left.
    for (const QQuickItem *up = item->parentItem(); up && !rect.isEmpty(); up = up->parentItem())
        if (up->clip())
            rect &= up->mapRectToScene(QRectF(0, 0, up->width(), up->height()));
    return rect;
}

QList<ScreenPixels::TextContrast> ScreenPixels::textContrasts(QQuickWindow *window, QQuickItem *root)
{
    QList<QQuickItem *> texts;
    collectTexts(root, texts);
    struct Measured
    {
        QQuickItem *item;
        QRect pixels;
        QColor color;
        double alpha;
    };
    QList<Measured> measured;
    for (QQuickItem *text : texts) {
        QRectF rect = text->mapRectToScene(paintedRect(text)) & visibleRect(text);
        const QRect pixels = rect.toAlignedRect() & QRect(QPoint(), window->size());
        // Glyph areas smaller than 2 pixels in either direction are left out and are not hidden
        // for the grab.
        if (pixels.width() < 2 || pixels.height() < 2)
            continue;
        const QColor color = text->property("color").value<QColor>();
        measured.append({text, pixels, color, color.alphaF() * drawnOpacity(text)});
    }
    QList<qreal> opacities;
    for (const Measured &entry : measured) {
        opacities.append(entry.item->opacity());
        // The measured texts are hidden only for the one grab, so the picture shows what lies
        // behind them; their opacities are restored from the saved list in the same order.
        entry.item->setOpacity(0);
    }
    // Converted to RGB32 so that each scan line can be read directly as QRgb values.
    const QImage behind = window->grabWindow().convertToFormat(QImage::Format_RGB32);
    for (qsizetype i = 0; i < measured.size(); ++i)
        measured[i].item->setOpacity(opacities.at(i));

    // The picture's real pixel ratio: a 2560-pixel grab of a 1280-wide window gives 2. Taking the
    // maximum with 1 keeps a zero width from dividing by zero.
    const double scale = behind.width() / std::max(1.0, double(window->width()));
    QList<TextContrast> result;
    for (const Measured &entry : measured) {
        const QRect area(QPoint(int(entry.pixels.left() * scale), int(entry.pixels.top() * scale)),
                         QPoint(int(entry.pixels.right() * scale), int(entry.pixels.bottom() * scale)));
        // Starts at 21, the highest possible ratio, and is lowered by each pixel; an area wholly
        // outside the picture keeps 21.
        double worst = 21;
        for (int y = area.top(); y <= area.bottom() && y < behind.height(); ++y) {
            const QRgb *line = reinterpret_cast<const QRgb *>(behind.constScanLine(y));
            for (int x = area.left(); x <= area.right() && x < behind.width(); ++x)
                worst = std::min(worst, contrast(over(entry.color, entry.alpha, line[x]), QColor::fromRgb(line[x])));
        }
        result.append({shownText(entry.item), entry.item->objectName(), QRectF(entry.pixels), worst, isSymbol(entry.item),
                       entry.color});
    }
    return result;
}

// Symbols are held to symbolRatio and texts to ratio. Each line shows at most 30 characters of the
// text and the ratio to two decimals.
QStringList ScreenPixels::below(const QList<TextContrast> &contrasts, double ratio, double symbolRatio)
{
    QStringList lines;
    for (const TextContrast &entry : contrasts)
        if (entry.ratio < (entry.symbol ? symbolRatio : ratio))
            lines.append(QStringLiteral("«%1» (%2) %3:1 at %4,%5")
                             .arg(entry.text.left(30), entry.objectName)
                             .arg(entry.ratio, 0, 'f', 2)
                             .arg(entry.rect.x())
                             .arg(entry.rect.y()));
    return lines;
}

QStringList ScreenPixels::plateWritingFaults(const QList<TextContrast> &contrasts, bool white)
{
    // Every entry below 3:1 is reported first, text or symbol alike; the colour check that follows
    // can add a second line for the same entry.
    QStringList lines = below(contrasts, 3, 3);
    for (const TextContrast &entry : contrasts)
        if (white ? entry.color.rgb() != qRgb(255, 255, 255) : luminance(entry.color) > 0.2)
            lines.append(QStringLiteral("«%1» (%2) in %3 rather than %4")
                             .arg(entry.text.left(30), entry.objectName, entry.color.name(),
                                  white ? QStringLiteral("white") : QStringLiteral("a dark colour")));
    return lines;
}
