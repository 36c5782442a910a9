#pragma once

#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// One sticker of a decoration layer: its centre in the layer (origin top left, y down), its square
// side in points, its clockwise rotation in degrees and its opacity.
struct StickerPlacement
{
    Q_GADGET
    QML_VALUE_TYPE(stickerPlacement)
    Q_PROPERTY(double x MEMBER x)
    Q_PROPERTY(double y MEMBER y)
    Q_PROPERTY(double size MEMBER size)
    Q_PROPERTY(double rotation MEMBER rotation)
    Q_PROPERTY(double opacity MEMBER opacity)
    Q_PROPERTY(QString imageName MEMBER imageName)

public:
    double x = 0;
    double y = 0;
    double size = 0;
    double rotation = 0;
    double opacity = 1;
    QString imageName;
};

// Where the cartoon decorations put their stickers. The floating layer's pattern is fixed: the
// same count and area always give the same stickers in the same places.
class StickerLayout : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    enum Corner {
        TopLeading, ///< upper left
        TopTrailing, ///< upper right
        BottomLeading, ///< lower left
        BottomTrailing, ///< lower right
    };
    Q_ENUM(Corner)

    using QObject::QObject;

    static QList<StickerPlacement> floating(int count, QSizeF area);
    // The square the sticker takes on screen once turned: the bounding box of its rotated square.
    static QRectF footprint(const StickerPlacement &sticker);
    // The stickers whose footprint meets none of the occupied rectangles, in their order.
    static QList<StickerPlacement> clearOf(const QList<StickerPlacement> &stickers, const QList<QRectF> &occupied);
    // Centre of a corner sticker of side |size|, inset by a third of its side in both directions.
    static QPointF cornerPosition(Corner corner, QSizeF area, double size);

    Q_INVOKABLE static QVariantList floatingPlacements(int count, double width, double height);
    Q_INVOKABLE static QPointF cornerCentre(StickerLayout::Corner corner, double width, double height, double size);
};
