#pragma once

#include "models/CoverArtwork.h"
#include "models/MediaItemCollection.h"

#include <QMetaType>
#include <QString>

// One artist as the library lists it, built from the music library's artist groups or from songs
// and kept in memory only. Artists are equal, and hash alike, when their ids are equal.
class Artist
{
    Q_GADGET
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(qint64 songCount READ songCount CONSTANT)
    Q_PROPERTY(qint64 albumCount READ albumCount CONSTANT)

public:
    Artist() = default;
    Artist(QString id, QString name, qint64 songCount, qint64 albumCount,
           std::shared_ptr<const MediaItemArtwork> artwork = nullptr,
           std::optional<QImage> artworkImage = std::nullopt);

    // An artist group of the music library, with the album count its reader worked out. The name
    // is the track artist, never the album artist.
    static Artist fromCollection(const MediaItemCollection &collection, qint64 albumCount);

    const QString &id() const { return m_id; }
    const QString &name() const { return m_name; }
    qint64 songCount() const { return m_songCount; }
    qint64 albumCount() const { return m_albumCount; }
    const std::shared_ptr<const MediaItemArtwork> &artwork() const { return m_cover.artwork(); }
    void setArtwork(std::shared_ptr<const MediaItemArtwork> artwork) { m_cover.setArtwork(std::move(artwork)); }
    const std::optional<QImage> &artworkImage() const { return m_cover.image(); }
    void setArtworkImage(std::optional<QImage> image) { m_cover.setImage(std::move(image)); }
    const CoverArtwork &cover() const { return m_cover; }

    // Size in logical pixels; the ready artworkImage is returned unscaled.
    std::optional<QImage> getArtworkImage(QSizeF size = QSizeF(120, 120)) const { return m_cover.render(size); }

    friend bool operator==(const Artist &a, const Artist &b) { return a.m_id == b.m_id; }

private:
    QString m_id;
    QString m_name;
    qint64 m_songCount = 0;
    qint64 m_albumCount = 0;
    CoverArtwork m_cover;
};

inline size_t qHash(const Artist &artist, size_t seed = 0)
{
    return qHash(artist.id(), seed);
}

Q_DECLARE_METATYPE(Artist)
