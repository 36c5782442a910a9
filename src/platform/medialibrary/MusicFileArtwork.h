#pragma once

#include "models/MediaItemArtwork.h"

#include <QImage>
#include <QString>

#include <optional>

// The cover of a track of the music folder: the picture embedded in the file, else an image
// lying beside it (cover, folder, front or album, .jpg/.jpeg/.png, any letter case).
//
// Nothing is read until a cover is asked for, and nothing is kept per track: a cover asked for
// at a size is decoded straight to that size and kept in one process-wide cache of scaled covers
// bounded in bytes, so 500 albums with 1400 px covers hold a few megabytes, not gigabytes. A
// cover asked for without a size is decoded whole and not kept.
//
// image() reads the file and blocks: call it off the main thread (an image provider's
// own thread, or the pool). Safe on any thread, several at once.
class MusicFileArtwork : public MediaItemArtwork
{
public:
    explicit MusicFileArtwork(QString audioFilePath);

    std::optional<QImage> image(QSizeF size) const override;

    // The image file beside the audio file that serves as its folder's cover, if any.
    static QString sideImagePath(const QString &audioFilePath);

    // What the cache of scaled covers holds now, in bytes, and the most it ever holds.
    static qint64 cachedBytes();
    static qint64 cacheLimitBytes();

private:
    QString m_audioFilePath;
};
