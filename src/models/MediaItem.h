#pragma once

#include "models/MediaItemArtwork.h"
#include "models/SharedTexts.h"

#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>

// One track of the system music library as its reader hands it to the records: the properties
// that Song, Album and Artist are made from, and nothing else. Text properties are absent when the
// track's tags do not have them; an empty tag stays an empty text.
struct MediaItem
{
    quint64 persistentID = 0;
    std::optional<QString> title;
    std::optional<QString> artist;
    std::optional<QString> albumTitle;
    std::optional<QString> albumArtist;
    quint64 albumPersistentID = 0;
    quint64 artistPersistentID = 0;
    double playbackDuration = 0; // seconds
    qint64 albumTrackNumber = 0;
    QDateTime dateAdded;
    std::optional<QDateTime> releaseDate;
    QString assetPath; // absolute; empty when unknown
    std::shared_ptr<const MediaItemArtwork> artwork;

    // The artist and album names become the strings texts holds for equal names: the tracks of
    // one album, read one by one, then keep one copy of each.
    void shareNames(SharedTexts &texts)
    {
        artist = texts.shared(artist);
        albumTitle = texts.shared(albumTitle);
        albumArtist = texts.shared(albumArtist);
    }
};
