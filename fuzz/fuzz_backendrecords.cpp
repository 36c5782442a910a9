// The application backend's replies: announcements (active ones and the history), an
// announcement action, the version check and the version history. What must hold: a record read
// writes again (its dates then in the encoder's own form, which the reply reader does not take).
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
    if (const auto announcements = AnnouncementsResponse::fromJson(body, now); announcements.ok())
        FuzzSupport::require(FuzzSupport::written(announcements.value().toJson()).has_value());
    if (const auto check = UpdateCheckResponse::fromJson(body, now); check.ok())
        FuzzSupport::require(FuzzSupport::written(check.value().toJson()).has_value());
    if (const auto history = UpdateHistoryResponse::fromJson(body, now); history.ok())
        FuzzSupport::require(FuzzSupport::written(history.value().toJson()).has_value());
    if (const auto action = AnnouncementActionResponse::fromJson(body); action.ok())
        FuzzSupport::require(FuzzSupport::written(action.value().toJson()).has_value());
    return 0;
}
