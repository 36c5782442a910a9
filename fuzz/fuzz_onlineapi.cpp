// The online catalogue's replies: the searches of one platform and of all, the chart list, a
// chart's songs, and the play-address reply as the catalogue client and the player read it. What
// must hold: every id a reply gives comes back unchanged from the song stored with it (queues and
// playlists keep online songs as JSON) and from the address of the request that names it.
#include "FuzzSupport.h"

#include "models/MusicPlatform.h"
#include "models/OnlineSong.h"
#include "models/TopListSongsResponse.h"
#include "models/TopListsResponse.h"
#include "platform/RequestQuery.h"
#include "services/online/AggregateSearchResponse.h"
#include "services/online/OnlineMusicSearchResponse.h"
#include "services/online/PlayAddressReply.h"

#include <QUrlQuery>

namespace {

const QString kEndpoint = QStringLiteral("https://music-api.invalid/api/");

void requireIdInAddress(const QString &id)
{
    // Text that is not whole UTF-16 (a lone surrogate from a "\ud800" escape) has no UTF-8 form
    // to send.
    if (!id.isValidUtf16())
        return;
    const std::optional<QUrl> address = RequestQuery::appended(kEndpoint, {{QStringLiteral("id"), id}});
    FuzzSupport::require(address && QUrlQuery(*address).queryItemValue(QStringLiteral("id"), QUrl::FullyDecoded) == id);
}

void requireSongKeepsItsId(const QString &id, const std::optional<QString> &platformName)
{
    const MusicPlatform fallback = MusicPlatform::allCases().constFirst();
    const MusicPlatform platform = platformName ? MusicPlatform::fromRawValue(*platformName).value_or(fallback) : fallback;
    const OnlineSong song(id, QString(), QString(), QString(), platform);
    const JsonResult<OnlineSong> stored = OnlineSong::fromJson(song.toJson());
    FuzzSupport::require(stored.ok() && stored.value().id() == id && stored.value().platform() == platform);
    requireIdInAddress(id);
}

void readItems(const std::optional<QList<OnlineMusicItem>> &items)
{
    for (const OnlineMusicItem &item : items.value_or(QList<OnlineMusicItem>()))
        requireSongKeepsItsId(item.id, item.platform);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::quiet();
    const QByteArray body = FuzzSupport::bytes(data, size);
    if (const auto search = OnlineMusicSearchResponse::decode(body); search.ok() && search.value().data)
        readItems(search.value().data->results);
    if (const auto aggregate = AggregateSearchResponse::decode(body); aggregate.ok() && aggregate.value().data)
        readItems(aggregate.value().data->results);
    if (const auto charts = TopListsResponse::decode(body); charts.ok() && charts.value().data) {
        for (const TopListItem &chart : charts.value().data->list.value_or(QList<TopListItem>())) {
            chart.displayFrequency();
            requireIdInAddress(chart.id);
        }
    }
    if (const auto chartSongs = TopListSongsResponse::decode(body); chartSongs.ok() && chartSongs.value().data) {
        for (const TopListSongItem &item : chartSongs.value().data->list.value_or(QList<TopListSongItem>()))
            requireSongKeepsItsId(item.id, std::nullopt);
    }

    const QUrl requested(QStringLiteral("https://music-api.invalid/api?type=url&id=1"));
    PlayAddressReply::readServiceReply(body);
    PlayAddressReply::readPlayerReply(requested, requested, body);
    // A redirect's target is the server's word too.
    PlayAddressReply::readPlayerReply(requested, QUrl(QString::fromUtf8(body.left(256))), body);
    return 0;
}
