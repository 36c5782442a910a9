#pragma once

#include <QColor>
#include <QImage>
#include <QQuickImageProvider>
#include <QString>

// Serves image://softshadow/<id>: the soft glow a themed plate casts, as a picture drawn once and
// shown by a BorderImage. It holds the same values the glow effect computed for every pixel of
// every frame: a ramp of `ramp` points from each edge of the glow's area (smoothstep), the two
// axes multiplied, strengthened near the plate by `spread`, in the glow's colour. Beyond the ramp
// the glow is flat, so an axis longer than both ramps is drawn once at its shortest (the ramp on
// either side and one pixel of flat middle) and stretched by the BorderImage; list rows of any
// width then share one picture and one texture. Thread-safe (called on QML's image threads).
class SoftShadowImageProvider : public QQuickImageProvider
{
public:
    static constexpr auto providerId = "softshadow";

    struct Glow
    {
        // The glow's whole area in points: the plate with the glow radius and the corner radius
        // around it on every side.
        double width = 0;
        double height = 0;
        double glowRadius = 0;
        double cornerRadius = 0;
        // 0…1: how strongly the glow keeps its colour near the plate.
        double spread = 0;
        QColor color;
    };

    SoftShadowImageProvider();

    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;

    // The address of a glow's picture; glows whose pictures are the same share one address.
    static QString source(const Glow &glow);
    // The picture itself, premultiplied; null for a glow with nothing to draw.
    static QImage render(const Glow &glow);
    // Points from each edge over which the glow rises to full strength.
    static double ramp(const Glow &glow);
};
