/*
 * Computes, from the cropper's area and the picture's size, how large the picture is drawn and
 * which part of it the crop window covers. imageArea and cropWindow depend on the area alone;
 * fillFactor joins both sizes, and drawnSize, settled and cropRect build on it with a zoom and
 * offset the caller passes in.
 */
#include "viewmodels/appearance/CropGeometry.h"

#include <algorithm>

namespace {

// Share of the area's height the picture is drawn in, and of its width the window takes.
constexpr double kImageAreaShare = 0.75;
constexpr double kWindowWidthShare = 0.85;
// At most this share of the visible image area's height is window, so the window's top and bottom
// edges (and the dim beyond them) stay in view.
constexpr double kWindowHeightLimit = 0.95;

} // namespace

CropGeometry::CropGeometry(QSizeF area, QSizeF image)
    : m_area(area)
    , m_image(image)
{
}

bool CropGeometry::isValid() const
{
    return m_area.width() > 0 && m_area.height() > 0 && m_image.width() > 0 && m_image.height() > 0;
}

QSizeF CropGeometry::imageArea() const
{
    return {m_area.width(), m_area.height() * kImageAreaShare};
}

QSizeF CropGeometry::cropWindow() const
{
    if (m_area.isEmpty())
        return {};
    QSizeF window(m_area.width() * kWindowWidthShare, m_area.height() * kWindowWidthShare);
    // Area 400 × 800 gives image area 400 × 600 and window 340 × 680; the limit is 570, so the
    // window shrinks to 285 × 570.
    const double limit = imageArea().height() * kWindowHeightLimit;
    if (window.height() > limit)
        window *= limit / window.height();
    return window;
}

double CropGeometry::fillFactor() const
{
    if (!isValid())
        return 1;
    // The larger ratio makes the picture cover the image area in both dimensions: a 1000 × 1000
    // picture in that area gives max(0.4, 0.6) = 0.6.
    return std::max(m_area.width() / m_image.width(), imageArea().height() / m_image.height());
}

QSizeF CropGeometry::drawnSize(double scale) const
{
    return m_image * (fillFactor() * scale);
}

double CropGeometry::clampScale(double scale)
{
    return std::clamp(scale, kMinScale, kMaxScale);
}

QPointF CropGeometry::settled(QPointF offset, double scale) const
{
    const QSizeF drawn = drawnSize(scale);
    const QSizeF window = cropWindow();
    // Half the overhang is how far the picture may move each way: 600 × 600 drawn over a 285 × 570
    // window allows ±157.5 across and ±15 down.
    const double mx = std::max(0.0, (drawn.width() - window.width()) / 2);
    const double my = std::max(0.0, (drawn.height() - window.height()) / 2);
    return {std::clamp(offset.x(), -mx, mx), std::clamp(offset.y(), -my, my)};
}

QPointF CropGeometry::zoomedAbout(QPointF offset, double scale, double newScale, QPointF pointer)
{
    // A zoom of zero would divide by zero, so the offset is kept as it is.
    if (scale <= 0)
        return offset;
    return pointer - (pointer - offset) * (newScale / scale);
}

QRectF CropGeometry::cropRect(double scale, QPointF offset) const
{
    if (!isValid())
        return {};
    const double s = fillFactor() * scale;
    const QSizeF window = cropWindow();
    // Window size and offset are divided by the drawn scale to get picture pixels, centred on the
    // picture's centre; a rightward offset moves the rectangle left.
    const QRectF seen(m_image.width() / 2 - window.width() / 2 / s - offset.x() / s,
                      m_image.height() / 2 - window.height() / 2 / s - offset.y() / s,
                      window.width() / s, window.height() / s);
    return seen.intersected(QRectF(QPointF(0, 0), m_image));
}
