/*
 * Fetches the backend's active announcements, filters them against the read, ignored and postponed
 * entries kept in the defaults store, and chooses what the pop-up shows. Each user action first
 * writes its choice to the store. Then showNextAnnouncement re-filters m_activeAnnouncements to
 * move the pop-up on, and send posts the choice with the device id. The injected clock, or the
 * current UTC time, supplies the time used when parsing replies and when judging whether a
 * postponement has run out. Requests go out only when BackendAddress yields an endpoint; otherwise
 * the callbacks run at once.
 */
#include "services/backend/AnnouncementService.h"

#include "models/AnnouncementsResponse.h"
#include "platform/DefaultsStore.h"
#include "platform/SharedInstance.h"
#include "services/backend/BackendAddress.h"
#include "services/backend/BackendClient.h"
#include "services/backend/DeviceIdentifierStore.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The platform's description of a reply that does not read, in the user's language.
const QString kUnreadableReply = u"服务器返回的数据格式不正确"_s;

} // namespace

// defaults and client are dereferenced here, so both must be set; the address and the device
// identifier read the same store, and an unset clock falls back to the current UTC time.
AnnouncementService::AnnouncementService(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_defaults(*dependencies.defaults)
    , m_client(*dependencies.client)
    , m_address(std::make_unique<BackendAddress>(*dependencies.defaults))
    , m_deviceIdentifier(std::make_unique<DeviceIdentifierStore>(*dependencies.defaults))
    , m_clock(dependencies.clock ? std::move(dependencies.clock) : [] { return QDateTime::currentDateTimeUtc(); })
{
}

AnnouncementService::~AnnouncementService() = default;

AnnouncementService &AnnouncementService::shared()
{
    return SharedInstance<AnnouncementService>::current();
}

QVariant AnnouncementService::currentAnnouncementValue() const
{
    // An invalid QVariant when nothing is current, a wrapped Announcement otherwise.
    return m_currentAnnouncement ? QVariant::fromValue(*m_currentAnnouncement) : QVariant();
}

void AnnouncementService::checkAnnouncements(std::function<void()> finished)
{
    // Loading is raised and any earlier error cleared before the address is checked, so even a
    // check that never sends a request ends with loading false and no error.
    setIsLoading(true);
    setErrorMessage(std::nullopt);
    // Every path below ends through end exactly once, so loading always drops back and finished
    // runs whatever the outcome.
    const auto end = [this, finished = std::move(finished)] {
        setIsLoading(false);
        if (finished)
            finished();
    };
    const std::optional<QUrl> request = m_address->endpoint({u"announcements"_s, u"active"_s},
                                                            {{u"device_id"_s, m_deviceIdentifier->deviceId()}});
    // No usable backend: no error is shown and the check just ends.
    if (!request) {
        end();
        return;
    }
    m_client.get(*request, [this, end](const BackendReply &reply) {
        // Only a transport failure or an unreadable 200 body shows an error; any other HTTP status
        // leaves the error, the list and the pop-up untouched.
        if (reply.transportFailed) {
            setErrorMessage(u"获取公告失败: "_s + reply.transportError);
        } else if (reply.succeeded()) {
            const auto response = AnnouncementsResponse::fromJson(reply.body, m_clock());
            if (!response.ok()) {
                setErrorMessage(u"获取公告失败: "_s + kUnreadableReply);
            } else {
                // The active list is replaced even when every entry is filtered out; in that case
                // the current announcement and the pop-up flag stay as they were.
                setActiveAnnouncements(response.value().announcements);
                const QList<Announcement> remaining = filterLocalAnnouncements(m_activeAnnouncements);
                if (!remaining.isEmpty()) {
                    // The first announcement that survives the filter, in the order the reply
                    // listed them.
                    setCurrentAnnouncement(remaining.constFirst());
                    setShowAnnouncementPopup(true);
                }
            }
        }
        end();
    });
}

void AnnouncementService::fetchHistory(std::function<void(const QList<Announcement> &)> done)
{
    // Unlike the active list, the history is asked for without a device_id.
    const std::optional<QUrl> request = m_address->endpoint({u"announcements"_s, u"history"_s});
    if (!request) {
        done({});
        return;
    }
    m_client.get(*request, [this, done = std::move(done)](const BackendReply &reply) {
        // Transport failures and non-200 answers alike yield an empty list, with no error message.
        if (!reply.succeeded()) {
            done({});
            return;
        }
        const auto response = AnnouncementsResponse::fromJson(reply.body, m_clock());
        done(response.ok() ? response.value().announcements : QList<Announcement>());
    });
}

void AnnouncementService::markAsRead(Announcement announcement, std::function<void()> finished)
{
    // Remembered before showNextAnnouncement runs, so the filter already leaves this id out.
    remember(readAnnouncementsKey, announcement.id);
    showNextAnnouncement();
    sendAction(announcement.id, u"read"_s, std::move(finished));
}

void AnnouncementService::markAsIgnored(Announcement announcement, std::function<void()> finished)
{
    // Urgent ones take the read path: they are stored under the read key and reported as read,
    // never as ignored.
    if (announcement.isUrgent()) {
        markAsRead(std::move(announcement), std::move(finished));
        return;
    }
    remember(ignoredAnnouncementsKey, announcement.id);
    showNextAnnouncement();
    sendAction(announcement.id, u"ignore"_s, std::move(finished));
}

void AnnouncementService::postpone(Announcement announcement, int hours, std::function<void()> finished)
{
    if (announcement.isUrgent()) {
        markAsRead(std::move(announcement), std::move(finished));
        return;
    }
    // A stored entry of another shape reads as no postponements, and is replaced whole.
    QVariantMap postponed;
    // Every existing postponement, expired or not, is carried over, so entries are never pruned.
    const QHash<QString, double> stored = getPostponedAnnouncements();
    for (auto it = stored.cbegin(); it != stored.cend(); ++it)
        postponed.insert(it.key(), it.value());
    // Seconds since the epoch plus the hours in seconds: with the clock at 1 000 000 and hours 24,
    // until is 1 000 000 + 86 400 = 1 086 400.
    const qint64 until = m_clock().toSecsSinceEpoch() + qint64(hours) * 3600;
    postponed.insert(announcement.id, double(until));
    // The whole map is written back as one value.
    m_defaults.setValue(postponedAnnouncementsKey, postponed);
    showNextAnnouncement();
    sendPostpone(announcement.id, hours, std::move(finished));
}

void AnnouncementService::dismissCurrentAnnouncement()
{
    setShowAnnouncementPopup(false);
    setCurrentAnnouncement(std::nullopt);
}

void AnnouncementService::showNextAnnouncement()
{
    // The loop takes the first remaining announcement whose id differs from the one shown, so the
    // pop-up moves on even when the shown one still passes the filter: with remaining [A, B] and A
    // current, B goes up; with [A] and A current, the pop-up is dismissed.
    const QList<Announcement> remaining = filterLocalAnnouncements(m_activeAnnouncements);
    for (const Announcement &announcement : remaining) {
        if (!m_currentAnnouncement || announcement.id != m_currentAnnouncement->id) {
            setCurrentAnnouncement(announcement);
            setShowAnnouncementPopup(true);
            return;
        }
    }
    dismissCurrentAnnouncement();
}

QList<Announcement> AnnouncementService::filterLocalAnnouncements(const QList<Announcement> &announcements) const
{
    const QSet<QString> ignored = getIgnoredAnnouncementIds();
    const QSet<QString> read = getReadAnnouncementIds();
    const QHash<QString, double> postponed = getPostponedAnnouncements();
    // Now in whole seconds as a double, to compare with the stored postponement times.
    const double now = double(m_clock().toSecsSinceEpoch());
    QList<Announcement> remaining;
    for (const Announcement &announcement : announcements) {
        // A read entry hides an announcement of any priority; ignored and postponed entries apply
        // only to non-urgent ones.
        if (read.contains(announcement.id))
            continue;
        if (!announcement.isUrgent()) {
            if (ignored.contains(announcement.id))
                continue;
            const auto until = postponed.constFind(announcement.id);
            // The strict comparison shows a postponed announcement again from the very second it
            // was postponed to: until 1 086 400 against now 1 086 400 shows it.
            if (until != postponed.cend() && *until > now)
                continue;
        }
        remaining.append(announcement);
    }
    return remaining;
}

QSet<QString> AnnouncementService::getIgnoredAnnouncementIds() const
{
    // A missing key reads as no ids.
    const QStringList ids = m_defaults.stringListValue(ignoredAnnouncementsKey).value_or(QStringList());
    return QSet<QString>(ids.cbegin(), ids.cend());
}

QSet<QString> AnnouncementService::getReadAnnouncementIds() const
{
    const QStringList ids = m_defaults.stringListValue(readAnnouncementsKey).value_or(QStringList());
    return QSet<QString>(ids.cbegin(), ids.cend());
}

QHash<QString, double> AnnouncementService::getPostponedAnnouncements() const
{
    QHash<QString, double> postponed;
    const QVariantMap stored = m_defaults.mapValue(postponedAnnouncementsKey).value_or(QVariantMap());
    for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
        // A single entry that is neither a double nor an integer makes the whole map read as
        // empty, not just that entry.
        const int type = it.value().typeId();
        if (type != QMetaType::Double && type != QMetaType::LongLong && type != QMetaType::Int)
            return {};
        postponed.insert(it.key(), it.value().toDouble());
    }
    return postponed;
}

void AnnouncementService::remember(const QString &key, const QString &id)
{
    QStringList ids = m_defaults.stringListValue(key).value_or(QStringList());
    // This keeps the list free of duplicates; it is written back even when the id was already
    // there.
    if (!ids.contains(id))
        ids.append(id);
    m_defaults.setValue(key, ids);
}

void AnnouncementService::sendAction(const QString &announcementId, const QString &endpoint,
                                     std::function<void()> finished)
{
    // The action carries no fields of its own; send adds the device id.
    send({u"announcements"_s, announcementId, endpoint}, QJsonObject(), std::move(finished));
}

void AnnouncementService::sendPostpone(const QString &announcementId, int hours, std::function<void()> finished)
{
    send({u"announcements"_s, announcementId, u"postpone"_s}, QJsonObject{{u"hours"_s, hours}}, std::move(finished));
}

void AnnouncementService::send(const QStringList &path, QJsonObject body, std::function<void()> finished)
{
    // Without a usable backend, finished runs right away, before this call returns.
    const std::optional<QUrl> request = m_address->endpoint(path);
    if (!request) {
        if (finished)
            finished();
        return;
    }
    // The device id is inserted last, so it overrides any device_id key the body came with.
    body.insert(u"device_id"_s, m_deviceIdentifier->deviceId());
    // The backend's answer changes nothing here: the choice is already kept on this machine.
    m_client.post(*request, body, [finished = std::move(finished)](const BackendReply &) {
        if (finished)
            finished();
    });
}

// Each setter stores its value and emits on every call, even when the value is unchanged.
void AnnouncementService::setActiveAnnouncements(const QList<Announcement> &announcements)
{
    m_activeAnnouncements = announcements;
    emit activeAnnouncementsChanged();
}

void AnnouncementService::setCurrentAnnouncement(const std::optional<Announcement> &announcement)
{
    m_currentAnnouncement = announcement;
    emit currentAnnouncementChanged();
}

void AnnouncementService::setIsLoading(bool value)
{
    m_isLoading = value;
    emit isLoadingChanged();
}

void AnnouncementService::setShowAnnouncementPopup(bool value)
{
    m_showAnnouncementPopup = value;
    emit showAnnouncementPopupChanged();
}

void AnnouncementService::setErrorMessage(const std::optional<QString> &message)
{
    m_errorMessage = message;
    emit errorMessageChanged();
}
