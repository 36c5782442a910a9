// The JSON forms of the records: songs, online songs, playlists, the resume point and the cassette
// placements, as stored ones and server replies bring them.
#include "FuzzSupport.h"

#include "models/OnlineSong.h"
#include "models/Playlist.h"
#include "models/Song.h"
#include "services/player/PlaybackSnapshot.h"
#include "services/theme/CassetteConfig.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray json = FuzzSupport::bytes(data, size);
    PlaybackSnapshot::fromJson(json);
    CassetteConfig::decodeDictionary(json);
    const QJsonDocument document = QJsonDocument::fromJson(json);
    const QJsonValue value = document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
    // A record read must write again: its JSON form is what gets stored.
    if (const JsonResult<Song> song = Song::fromJson(value); song.ok())
        song.value().toJson();
    if (const JsonResult<OnlineSong> song = OnlineSong::fromJson(value); song.ok())
        song.value().toJson();
    if (const JsonResult<Playlist> playlist = Playlist::fromJson(value); playlist.ok())
        playlist.value().toJson();
    if (document.isObject())
        CassetteConfig::fromJson(document.object());
    return 0;
}
