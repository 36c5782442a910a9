#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

// The arithmetic of the image cropper, in points: the cropper's area (W × H), the image area under
// it (W × 0.75 H, where the picture is drawn, clipped), the crop window with the area's aspect
// ratio, and the picture (its size with its orientation already applied) drawn to fill the image
// area, zoomed about its centre and moved by an offset from the area's centre.
//
// The crop window keeps the aspect ratio W : H, so the result fills a screen of that shape, but
// it is made small enough to lie wholly inside the visible image area: what is cropped is always
// what the user saw inside the window. The crop rectangle is the window mapped into the picture
// and intersected with it, so it never reaches past the picture's edges (no black bands).
// Pure value; any thread.
class CropGeometry
{
public:
    static constexpr double kMinScale = 1.0;
    static constexpr double kMaxScale = 5.0;

    CropGeometry() = default;
    CropGeometry(QSizeF area, QSizeF image);

    bool isValid() const;
    QSizeF imageArea() const;
    QSizeF cropWindow() const;
    // The factor at which the picture covers the image area at zoom 1.
    double fillFactor() const;
    QSizeF drawnSize(double scale) const;

    static double clampScale(double scale);
    // The offset after the settle at the end of a gesture: in each dimension where the drawn
    // picture is at least as large as the window it covers the window; where it is smaller it is
    // centred.
    QPointF settled(QPointF offset, double scale) const;
    // The offset that keeps the picture's point under `pointer` (relative to the area's centre)
    // in place while the zoom changes from `scale` to `newScale`.
    static QPointF zoomedAbout(QPointF offset, double scale, double newScale, QPointF pointer);
    // The part of the picture under the window, in the picture's pixels, inside the picture.
    QRectF cropRect(double scale, QPointF offset) const;

private:
    QSizeF m_area;
    QSizeF m_image;
};
