#pragma once

#include "models/CoverArtwork.h"
#include "models/MediaItemCollection.h"

#include <QMetaType>
#include <QString>

// One album as the library lists it, built from the music library's album groups or from songs
// and kept in memory only. Albums are equal, and hash alike, when their ids are equal; an album's
// songs are the songs whose albumId is its id.
class Album
{
    Q_GADGET
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QString artist READ artist CONSTANT)
    Q_PROPERTY(qint64 songCount READ songCount CONSTANT)
    Q_PROPERTY(qint64 year READ year CONSTANT) // 0 when unknown

public:
    Album() = default;
    Album(QString id, QString name, QString artist, qint64 songCount, qint64 year = 0,
          std::shared_ptr<const MediaItemArtwork> artwork = nullptr,
          std::optional<QImage> artworkImage = std::nullopt);

    // An album group of the music library; a group without a representative track gives id "0"
    // and the fallback names.
    static Album fromCollection(const MediaItemCollection &collection);

    const QString &id() const { return m_id; }
    const QString &name() const { return m_name; }
    const QString &artist() const { return m_artist; }
    qint64 songCount() const { return m_songCount; }
    qint64 year() const { return m_year; }
    const std::shared_ptr<const MediaItemArtwork> &artwork() const { return m_cover.artwork(); }
    void setArtwork(std::shared_ptr<const MediaItemArtwork> artwork) { m_cover.setArtwork(std::move(artwork)); }
    const std::optional<QImage> &artworkImage() const { return m_cover.image(); }
    void setArtworkImage(std::optional<QImage> image) { m_cover.setImage(std::move(image)); }
    const CoverArtwork &cover() const { return m_cover; }

    // Size in logical pixels; the ready artworkImage is returned unscaled.
    std::optional<QImage> getArtworkImage(QSizeF size = QSizeF(180, 180)) const { return m_cover.render(size); }

    friend bool operator==(const Album &a, const Album &b) { return a.m_id == b.m_id; }

private:
    QString m_id;
    QString m_name;
    QString m_artist;
    qint64 m_songCount = 0;
    qint64 m_year = 0;
    CoverArtwork m_cover;
};

inline size_t qHash(const Album &album, size_t seed = 0)
{
    return qHash(album.id(), seed);
}

Q_DECLARE_METATYPE(Album)
