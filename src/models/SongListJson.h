#pragma once

#include "models/Song.h"

#include <QByteArray>
#include <QList>

#include <optional>

// The stored form of a song list: the compact JSON array of the songs' JSON forms (Song::toJson,
// dates as seconds since the reference date), byte for byte what QJsonDocument writes of it, so
// lists stored before read as they always did. Written straight into the bytes: a list of 50,000
// songs built as a JSON tree first cost more than the scan that found them.
//
// Nothing when a song cannot be written (as Song::toJson refuses it). Any thread.
class SongListJson
{
public:
    static std::optional<QByteArray> write(const QList<Song> &songs);
};
