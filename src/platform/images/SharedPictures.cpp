/*
 * Keeps named pictures behind one mutex, so set() from the main thread and get() from image
 * threads never overlap.
 */
#include "platform/images/SharedPictures.h"

#include <QMutexLocker>

void SharedPictures::set(const QString &name, const QImage &image)
{
    const QMutexLocker locker(&m_mutex);
    if (image.isNull())
        m_images.remove(name);
    else
        m_images.insert(name, image);
}

QImage SharedPictures::get(const QString &name) const
{
    const QMutexLocker locker(&m_mutex);
    return m_images.value(name);
}
