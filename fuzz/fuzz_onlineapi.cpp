// The online catalogue's replies: the searches of one platform and of all, the chart list, a
// chart's songs, and the play-address reply as the catalogue client and the player read it.
#include "FuzzSupport.h"

#include "models/MusicPlatform.h"
#include "models/TopListSongsResponse.h"
#include "models/TopListsResponse.h"
#include "services/online/AggregateSearchResponse.h"
#include "services/online/OnlineMusicSearchResponse.h"
#include "services/online/PlayAddressReply.h"

namespace {

void readItems(const std::optional<QList<OnlineMusicItem>> &items)
{
    for (const OnlineMusicItem &item : items.value_or(QList<OnlineMusicItem>())) {
        if (item.platform)
            MusicPlatform::fromRawValue(*item.platform);
    }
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
        for (const TopListItem &chart : charts.value().data->list.value_or(QList<TopListItem>()))
            chart.displayFrequency();
    }
    TopListSongsResponse::decode(body);

    const QUrl requested(QStringLiteral("https://music-api.invalid/api?type=url&id=1"));
    PlayAddressReply::readServiceReply(body);
    PlayAddressReply::readPlayerReply(requested, requested, body);
    // A redirect's target is the server's word too.
    PlayAddressReply::readPlayerReply(requested, QUrl(QString::fromUtf8(body.left(256))), body);
    return 0;
}
