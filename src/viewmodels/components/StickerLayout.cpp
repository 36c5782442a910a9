/*
 * Builds the fixed floating pattern from sines and cosines of each index and measures each
 * sticker's rotated footprint. It filters stickers against occupied rectangles and finds the
 * centres of corner stickers. The two invokable functions wrap floating and cornerPosition for
 * QML, taking plain numbers and giving a variant list or a point.
 */
#include "viewmodels/components/StickerLayout.h"

#include "services/theme/KawaiiCartoon.h"

#include <QtMath>

#include <algorithm>
#include <cmath>

QList<StickerPlacement> StickerLayout::floating(int count, QSizeF area)
{
    QList<StickerPlacement> stickers;
    for (int i = 0; i < count; ++i) {
        // The seed spreads neighbouring indexes far apart on the sine curves.
        const qint64 seedNumber = static_cast<qint64>(i) * 137;
        const auto seed = static_cast<double>(seedNumber);
        StickerPlacement sticker;
        // sin and cos lie in −1…1, so (v+1)/2 spans 0…1 and a centre can fall anywhere in the
        // area, edges included.
        sticker.x = (std::sin(seed) + 1) / 2 * area.width();
        sticker.y = (std::cos(seed * 1.3) + 1) / 2 * area.height();
        // The side ranges from 30 to 80 points.
        sticker.size = 30 + (std::sin(seed * 0.7) + 1) * 25;
        // The seed is never negative, so the rotation runs from −15 to 14 degrees: index 1 gives
        // 137 % 30 = 17, so 2 degrees.
        sticker.rotation = static_cast<double>(seedNumber % 30) - 15;
        sticker.opacity = 0.3;
        sticker.imageName = KawaiiCartoon::at(i);
        stickers << sticker;
    }
    return stickers;
}

QRectF StickerLayout::footprint(const StickerPlacement &sticker)
{
    const double turn = qDegreesToRadians(sticker.rotation);
    // A square of side s turned by t spans s(|cos t|+|sin t|) each way: s at 0 degrees, about
    // 1.41s at 45.
    const double side = sticker.size * (std::abs(std::cos(turn)) + std::abs(std::sin(turn)));
    return {sticker.x - side / 2, sticker.y - side / 2, side, side};
}

QList<StickerPlacement> StickerLayout::clearOf(const QList<StickerPlacement> &stickers, const QList<QRectF> &occupied)
{
    QList<StickerPlacement> clear;
    for (const StickerPlacement &sticker : stickers) {
        const QRectF taken = footprint(sticker);
        if (std::none_of(occupied.begin(), occupied.end(), [&](const QRectF &rect) { return rect.intersects(taken); }))
            clear << sticker;
    }
    return clear;
}

QPointF StickerLayout::cornerPosition(Corner corner, QSizeF area, double size)
{
    // A 60-point sticker in a 400×800 area at BottomTrailing is centred at (380, 780).
    const double inset = size / 3;
    const bool leading = corner == TopLeading || corner == BottomLeading;
    const bool top = corner == TopLeading || corner == TopTrailing;
    return {leading ? inset : area.width() - inset, top ? inset : area.height() - inset};
}

QVariantList StickerLayout::floatingPlacements(int count, double width, double height)
{
    QVariantList placements;
    for (const StickerPlacement &sticker : floating(count, QSizeF(width, height)))
        placements << QVariant::fromValue(sticker);
    return placements;
}

QPointF StickerLayout::cornerCentre(StickerLayout::Corner corner, double width, double height, double size)
{
    return cornerPosition(corner, QSizeF(width, height), size);
}
