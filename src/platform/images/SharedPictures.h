#pragma once

#include <QImage>
#include <QMap>
#include <QMutex>
#include <QString>

// The pictures of the appearance settings by name, for readers on other threads: the main thread
// puts each new picture in before it announces it; Qt Quick's image loading may read at any time.
class SharedPictures
{
public:
    // A null image removes the picture.
    void set(const QString &name, const QImage &image);
    // A null image when there is none.
    QImage get(const QString &name) const;

private:
    mutable QMutex m_mutex;
    QMap<QString, QImage> m_images;
};
