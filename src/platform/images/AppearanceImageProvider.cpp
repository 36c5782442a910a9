/*
 * Serves appearance pictures to QML by looking them up in the shared pictures and, when a
 * non-empty size is asked, scaling them to fit it with the aspect kept.
 */
#include "platform/images/AppearanceImageProvider.h"

AppearanceImageProvider::AppearanceImageProvider(std::shared_ptr<const SharedPictures> pictures)
    : QQuickImageProvider(QQuickImageProvider::Image)
    , m_pictures(std::move(pictures))
{
}

QImage AppearanceImageProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    // Only the part before the first '/' names the picture: for "<name>/3" the lookup key is
    // "<name>", so each generation finds the same picture.
    QImage image = m_pictures->get(id.section(QLatin1Char('/'), 0, 0));
    if (!image.isNull() && requestedSize.isValid() && !requestedSize.isEmpty())
        image = image.scaled(requestedSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (size)
        *size = image.size();
    return image;
}
