#pragma once

#include "models/MediaItemArtwork.h"

#include <QImage>
#include <QString>

#include <optional>

// The cover of a track of the music folder: the picture embedded in the file, else an image
// lying beside it (cover, folder, front or album, .jpg/.jpeg/.png, any letter case). Nothing is
// read until a cover is asked for; the decoded picture is then kept for later sizes. Main thread.
class MusicFileArtwork : public MediaItemArtwork
{
public:
    explicit MusicFileArtwork(QString audioFilePath);

    std::optional<QImage> image(QSizeF size) const override;

    // The image file beside the audio file that serves as its folder's cover, if any.
    static QString sideImagePath(const QString &audioFilePath);

private:
    std::optional<QImage> loadOriginal() const;

    QString m_audioFilePath;
    mutable bool m_loaded = false;
    mutable std::optional<QImage> m_original;
};
