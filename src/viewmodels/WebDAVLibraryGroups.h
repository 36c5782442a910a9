#pragma once

#include "models/Album.h"
#include "models/Artist.h"
#include "models/Song.h"

#include <QList>
#include <QString>

// The album and artist lists the library tab derives from the WebDAV songs: one entry per exact
// album (artist) text, the empty text named "未知专辑" ("未知艺术家"), sorted by name in code-point
// order. Ids carry the run's string hash, so they are equal throughout a run and never stored.
namespace WebDAVLibraryGroups {

QList<Album> albums(const QList<Song> &songs);
QList<Artist> artists(const QList<Song> &songs);
// The run's string hash, signed, as the ids and the library's sticker choice use it.
qint64 runHash(const QString &text);

} // namespace WebDAVLibraryGroups
