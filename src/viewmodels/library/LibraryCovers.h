#pragma once

#include <QObject>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// The picture an album card or an artist row shows, as an image source: the record's cover,
// rendered off the main thread at the element's size by the artwork provider. Empty for a record
// without a cover (the element shows its placeholder) and for any value that is not an Album or an
// Artist. Any thread.
class LibraryCovers : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE static QUrl ofAlbum(const QVariant &album);
    Q_INVOKABLE static QUrl ofArtist(const QVariant &artist);
};
