// The JSON forms of the records: songs, online songs, playlists, the resume point and the cassette
// placements, as stored ones and server replies bring them. A record read writes again, and what
// it writes reads back the same: that is what storing it means.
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
    if (const std::optional<PlaybackSnapshot> snapshot = PlaybackSnapshot::fromJson(json)) {
        const std::optional<QByteArray> stored = snapshot->toJson();
        FuzzSupport::require(stored.has_value());
        const std::optional<PlaybackSnapshot> again = PlaybackSnapshot::fromJson(*stored);
        FuzzSupport::require(again && again->toJson() == stored);
    }
    CassetteConfig::decodeDictionary(json);
    const QJsonDocument document = QJsonDocument::fromJson(json);
    const QJsonValue value = document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
    const auto object = [](const QByteArray &stored) { return QJsonValue(QJsonDocument::fromJson(stored).object()); };
    if (const JsonResult<Song> song = Song::fromJson(value); song.ok())
        FuzzSupport::requireRoundTrip(song.value(), [&](const QByteArray &stored) { return Song::fromJson(object(stored)); });
    if (const JsonResult<OnlineSong> song = OnlineSong::fromJson(value); song.ok())
        FuzzSupport::requireRoundTrip(song.value(),
                                      [&](const QByteArray &stored) { return OnlineSong::fromJson(object(stored)); });
    if (const JsonResult<Playlist> playlist = Playlist::fromJson(value); playlist.ok())
        FuzzSupport::requireRoundTrip(playlist.value(),
                                      [&](const QByteArray &stored) { return Playlist::fromJson(object(stored)); });
    if (document.isObject())
        CassetteConfig::fromJson(document.object());
    return 0;
}
