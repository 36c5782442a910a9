// The application backend's replies: announcements (active ones and the history), an
// announcement action, the version check and the version history.
#include "FuzzSupport.h"

#include "models/AnnouncementActionResponse.h"
#include "models/AnnouncementsResponse.h"
#include "models/UpdateCheckResponse.h"
#include "models/UpdateHistoryResponse.h"

#include <QTimeZone>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::quiet();
    const QByteArray body = FuzzSupport::bytes(data, size);
    // A fixed "now": the announcements' active windows are judged against it.
    static const QDateTime now = QDateTime::fromSecsSinceEpoch(1'750'000'000, QTimeZone::utc());
    // A record read must write again.
    if (const auto announcements = AnnouncementsResponse::fromJson(body, now); announcements.ok())
        announcements.value().toJson();
    if (const auto check = UpdateCheckResponse::fromJson(body, now); check.ok())
        check.value().toJson();
    if (const auto history = UpdateHistoryResponse::fromJson(body, now); history.ok())
        history.value().toJson();
    if (const auto action = AnnouncementActionResponse::fromJson(body); action.ok())
        action.value().toJson();
    return 0;
}
