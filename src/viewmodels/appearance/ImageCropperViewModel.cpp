/*
 * Holds the cropper's picture, zoom and offset between the QML view and CropGeometry. setSource
 * decodes on the pool, and a generation ticket drops the results of earlier picks. Gestures change
 * m_scale or m_offset live from the values saved when the last gesture ended, and settle clamps
 * the offset and saves both. finish cuts croppedImage at the current zoom and offset and hands it
 * to ThemeService.
 */
#include "viewmodels/appearance/ImageCropperViewModel.h"

#include "platform/PoolTask.h"
#include "platform/images/BoundedImageReader.h"
#include "platform/images/SharedPictures.h"
#include "services/theme/ThemeService.h"

#include <QThreadPool>

#include <cmath>

namespace {

// The picture is decoded at most this large: enough for the window at the highest zoom on a large
// screen, small enough to cut and shrink at once when "完成" is tapped.
constexpr int kDecodeMaxSide = 2400;
// A wheel notch (120 eighths of a degree) zooms by this factor.
constexpr double kZoomPerNotch = 1.15;
const QString kPictureName = QStringLiteral("picture");

} // namespace

ImageCropperViewModel::ImageCropperViewModel(QObject *parent)
    : ImageCropperViewModel(ThemeService::shared(), QThreadPool::globalInstance(), parent)
{
}

ImageCropperViewModel::ImageCropperViewModel(ThemeService &themeService, QThreadPool *pool, QObject *parent)
    : QObject(parent)
    , m_themeService(themeService)
    , m_pool(pool)
{
}

std::shared_ptr<SharedPictures> ImageCropperViewModel::sharedPictures()
{
    // Created on the first call; every cropper writes into this one store under kPictureName.
    static const auto pictures = std::make_shared<SharedPictures>();
    return pictures;
}

void ImageCropperViewModel::setSource(const QUrl &source)
{
    m_source = source;
    emit sourceChanged();
    // Each pick gets a new ticket, so a slower decode of an earlier pick is ignored when it
    // arrives.
    const quint64 ticket = ++m_generation;
    m_loading = true;
    // Clears the old picture while the new file decodes; m_loading is set first so the
    // stateChanged this emits already reports loading.
    setImage({}, {});
    const QString path = source.isLocalFile() ? source.toLocalFile() : QString();
    PoolTask::run(
        *m_pool, this, [path] { return BoundedImageReader::read(path, kDecodeMaxSide); },
        [this, ticket](const BoundedImageReader::Result &result) {
            // Another picture was chosen meanwhile.
            if (ticket != m_generation)
                return;
            m_loading = false;
            setImage(result.image, result.error);
        });
}

QUrl ImageCropperViewModel::imageSource() const
{
    if (m_image.isNull())
        return {};
    // The generation in the address changes with every pick, so each picture gets a different URL.
    return QUrl(QStringLiteral("image://%1/%2/%3").arg(providerId, kPictureName).arg(m_generation));
}

void ImageCropperViewModel::setImage(const QImage &image, const QString &error)
{
    m_image = image;
    m_errorText = error;
    m_scale = m_lastScale = 1;
    m_offset = m_lastOffset = {};
    m_settling = false;
    sharedPictures()->set(kPictureName, image);
    emit stateChanged();
    emit geometryChanged();
}

void ImageCropperViewModel::setAreaWidth(double width)
{
    m_area.setWidth(width);
    settle();
}

void ImageCropperViewModel::setAreaHeight(double height)
{
    m_area.setHeight(height);
    settle();
}

void ImageCropperViewModel::pinchUpdated(double m)
{
    if (!std::isfinite(m))
        return;
    m_settling = false;
    // The pinch scales the zoom at which the last gesture ended: last 2 and m 1.5 give 3; m 3
    // would give 6, clamped to 5.
    m_scale = CropGeometry::clampScale(m_lastScale * m);
    emit geometryChanged();
}

void ImageCropperViewModel::pinchFinished()
{
    m_lastScale = m_scale;
    settle();
}

void ImageCropperViewModel::dragUpdated(double dx, double dy)
{
    if (!std::isfinite(dx) || !std::isfinite(dy))
        return;
    m_settling = false;
    // The translation is added to the saved offset, not the live one, so each update replaces the
    // previous one instead of piling up.
    m_offset = m_lastOffset + QPointF(dx, dy);
    emit geometryChanged();
}

void ImageCropperViewModel::dragFinished()
{
    m_lastOffset = m_offset;
    settle();
}

void ImageCropperViewModel::wheelZoom(double angleDelta, double pointerX, double pointerY)
{
    if (!std::isfinite(angleDelta) || !std::isfinite(pointerX) || !std::isfinite(pointerY))
        return;
    // One notch is 120 eighths: +240 zooms by 1.15² ≈ 1.32, and −120 divides by 1.15.
    const double newScale = CropGeometry::clampScale(m_scale * std::pow(kZoomPerNotch, angleDelta / 120));
    m_offset = CropGeometry::zoomedAbout(m_offset, m_scale, newScale, QPointF(pointerX, pointerY));
    // A wheel step is a whole gesture, so the saved zoom and offset are updated at once and the
    // next pinch or drag starts from here.
    m_scale = m_lastScale = newScale;
    m_lastOffset = m_offset;
    settle();
}

void ImageCropperViewModel::settle()
{
    // Saving the settled offset as the last one makes the next drag start where the picture came
    // to rest.
    m_offset = m_lastOffset = geometry().settled(m_offset, m_scale);
    m_settling = true;
    emit geometryChanged();
}

QImage ImageCropperViewModel::croppedImage() const
{
    // toAlignedRect rounds outwards to whole pixels, and the intersection keeps that rounding
    // inside the picture.
    const QRect cut = geometry().cropRect(m_scale, m_offset).toAlignedRect().intersected(m_image.rect());
    if (cut.isEmpty())
        return m_image;
    return m_image.copy(cut);
}

void ImageCropperViewModel::finish()
{
    if (m_image.isNull())
        return;
    m_themeService.setCustomBackgroundImage(croppedImage());
    emit cropped();
}
