// The Subsonic (Navidrome) client's readers: every reply it decodes (ping, search, random songs,
// lyrics, and the lyrics turned into LRC) and the stored server records.
#include "FuzzSupport.h"

#include "models/NavidromeConfig.h"
#include "models/SubsonicReply.h"

#include <QJsonDocument>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::quiet();
    const QByteArray body = FuzzSupport::bytes(data, size);
    SubsonicReply::decodePing(body);
    SubsonicReply::decodeSearch3(body);
    SubsonicReply::decodeRandomSongs(body);
    if (const auto lyrics = SubsonicReply::decodeLyrics(body); lyrics.ok()) {
        if (const auto &list = lyrics.value().subsonicResponse.lyricsList)
            list->lrcText();
    }
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (document.isObject()) {
        // A record read must write again: its JSON form is what gets stored.
        if (const JsonResult<NavidromeConfig> config = NavidromeConfig::fromJson(document.object()); config.ok())
            config.value().toJson();
    }
    return 0;
}
