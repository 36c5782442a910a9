/*
 * Draws a plate's glow as a picture and gives it an address: source() turns a Glow into an
 * address, requestImage() parses the address back, and render() fills every pixel. Both paths
 * shorten each axis through drawnLength(), so the address and the drawn size agree.
 */
#include "platform/images/SoftShadowImageProvider.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {

// No plate is larger than a screen; an address asking for more draws nothing.
constexpr double largestEdge = 8192;

// Rises from 0 at x 0 to 1 at x edge and stays flat beyond; edge 10 and x 5 give 0.5.
double smoothstep(double edge, double x)
{
    const double t = std::clamp(x / edge, 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// The pixels along one axis: the distance of each pixel's centre from the nearer edge of the
// glow's area, with one pixel standing for the flat middle when the axis is longer than both
// ramps (0 as the length means exactly that).
QList<double> edgeDistances(double length, double ramp)
{
    QList<double> distances;
    // Shortened axis: ramp 2.5 gives 0.5, 1.5, 2.5, then 2.5 for the flat middle, then the mirror,
    // seven pixels in all.
    if (length <= 0) {
        const int side = int(std::ceil(ramp));
        for (int i = 0; i < side; ++i)
            distances.append(i + 0.5);
        distances.append(ramp);
        for (int i = side - 1; i >= 0; --i)
            distances.append(i + 0.5);
        return distances;
    }
    // A fractional length rounds the pixel count up, so the last centre may fall outside the area;
    // smoothstep then clamps its negative distance to 0.
    const int pixels = int(std::ceil(length));
    for (int i = 0; i < pixels; ++i)
        distances.append(std::min(i + 0.5, length - (i + 0.5)));
    return distances;
}

// Long enough for the ramp on both sides and a middle: stretched by the BorderImage.
double drawnLength(double length, double ramp)
{
    // Ramp 2.5 needs a length of 7 or more to be shortened: length 20 gives 0, while length 6
    // stays 6.
    return length >= 2 * std::ceil(ramp) + 1 ? 0 : length;
}

} // namespace

SoftShadowImageProvider::SoftShadowImageProvider()
    : QQuickImageProvider(QQuickImageProvider::Image)
{
}

// glowRadius 10, cornerRadius 4 and spread 0.5 give 0.25 * 10 + 2 * 4 = 10.5.
double SoftShadowImageProvider::ramp(const Glow &glow)
{
    const double inverseSpread = 1 - glow.spread;
    return inverseSpread * inverseSpread * glow.glowRadius + 2 * glow.cornerRadius;
}

QString SoftShadowImageProvider::source(const Glow &glow)
{
    const double edge = ramp(glow);
    return QStringLiteral("image://%1/%2,%3,%4,%5,%6,%7")
        .arg(QLatin1String(providerId))
        .arg(drawnLength(glow.width, edge))
        .arg(drawnLength(glow.height, edge))
        .arg(glow.glowRadius)
        .arg(glow.cornerRadius)
        .arg(glow.spread)
        .arg(glow.color.name(QColor::HexArgb).mid(1));
}

QImage SoftShadowImageProvider::render(const Glow &glow)
{
    const double edge = ramp(glow);
    // Written as negated comparisons so that NaN values fail too.
    if (!(edge > 0) || !(glow.width >= 0) || !(glow.height >= 0) || glow.width > largestEdge
        || glow.height > largestEdge || edge > largestEdge || !glow.color.isValid())
        return {};
    const QList<double> columns = edgeDistances(drawnLength(glow.width, edge), edge);
    const QList<double> rows = edgeDistances(drawnLength(glow.height, edge), edge);
    if (columns.isEmpty() || rows.isEmpty())
        return {};
    QImage image(int(columns.size()), int(rows.size()), QImage::Format_ARGB32_Premultiplied);
    // Strength below spread/2 becomes 0 and strength above 1 - spread/2 becomes 1; spread 0.5 maps
    // 0.25…0.75 onto 0…1.
    const double low = glow.spread / 2;
    const QColor color = glow.color;
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        const double rowStrength = smoothstep(edge, rows.at(y));
        for (int x = 0; x < image.width(); ++x) {
            const double strength = rowStrength * smoothstep(edge, columns.at(x));
            const double kept = std::clamp((strength - low) / (1 - 2 * low), 0.0, 1.0);
            // Each channel is multiplied by alpha because the format is premultiplied.
            const double alpha = color.alphaF() * kept * kept;
            line[x] = qRgba(qRound(color.redF() * alpha * 255), qRound(color.greenF() * alpha * 255),
                            qRound(color.blueF() * alpha * 255), qRound(alpha * 255));
        }
    }
    return image;
}

QImage SoftShadowImageProvider::requestImage(const QString &id, QSize *size, const QSize &)
{
    // Six fields in source()'s order; the colour arrives without its '#'.
    const QStringList parts = id.split(QLatin1Char(','));
    QImage image;
    if (parts.size() == 6) {
        Glow glow;
        glow.width = parts.at(0).toDouble();
        glow.height = parts.at(1).toDouble();
        glow.glowRadius = parts.at(2).toDouble();
        glow.cornerRadius = parts.at(3).toDouble();
        glow.spread = std::clamp(parts.at(4).toDouble(), 0.0, 0.99);
        glow.color = QColor(QLatin1Char('#') + parts.at(5));
        image = render(glow);
    }
    // A malformed id or a glow with nothing to draw still yields a one-pixel transparent image.
    if (image.isNull()) {
        image = QImage(1, 1, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
    }
    if (size)
        *size = image.size();
    return image;
}
