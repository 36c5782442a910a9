#pragma once

#include "models/Announcement.h"

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

class BackendAddress;
class BackendClient;
class DefaultsStore;
class DeviceIdentifierStore;

// The backend's announcements: fetches the active ones, remembers on this machine which the user
// read, hid for good or postponed, decides which one the pop-up shows next, tells the backend of
// each choice, and fetches the history.
//
// Every choice is first kept on the machine, then the next announcement is put up, then the
// backend is told; the choice stays even when the backend never hears of it. An urgent
// announcement (priority 2 and above) stays until it is read: hiding or postponing it reads it.
//
// Main thread only: requests are asynchronous and their replies are applied in one step, so the
// announcements, the current one and the pop-up flag never show half an update.
class AnnouncementService : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QList<Announcement> activeAnnouncements READ activeAnnouncements NOTIFY activeAnnouncementsChanged)
    Q_PROPERTY(QVariant currentAnnouncement READ currentAnnouncementValue NOTIFY currentAnnouncementChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool showAnnouncementPopup READ showAnnouncementPopup NOTIFY showAnnouncementPopupChanged)
    Q_PROPERTY(QString errorMessage READ errorMessageText NOTIFY errorMessageChanged) // empty = none

public:
    static inline const QString readAnnouncementsKey = QStringLiteral("read_announcements");
    static inline const QString ignoredAnnouncementsKey = QStringLiteral("ignored_announcements");
    static inline const QString postponedAnnouncementsKey = QStringLiteral("postponed_announcements");

    struct Dependencies
    {
        DefaultsStore *defaults = nullptr;
        BackendClient *client = nullptr;
        std::function<QDateTime()> clock;
    };

    explicit AnnouncementService(Dependencies dependencies, QObject *parent = nullptr);
    ~AnnouncementService() override;

    static AnnouncementService &shared();

    const QList<Announcement> &activeAnnouncements() const { return m_activeAnnouncements; }
    const std::optional<Announcement> &currentAnnouncement() const { return m_currentAnnouncement; }
    QVariant currentAnnouncementValue() const;
    bool isLoading() const { return m_isLoading; }
    bool showAnnouncementPopup() const { return m_showAnnouncementPopup; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    QString errorMessageText() const { return m_errorMessage.value_or(QString()); }

    // Fetches the active announcements and puts up the first one the user has not dealt with;
    // finished runs when the fetch is over, whatever its outcome.
    void checkAnnouncements(std::function<void()> finished = {});
    // The announcement history, unfiltered; empty on any failure.
    void fetchHistory(std::function<void(const QList<Announcement> &history)> done);

    // finished runs once the backend answered or failed. The announcement is taken by value: the
    // caller's may be the current one, which the action replaces.
    Q_INVOKABLE void markAsRead(const Announcement &announcement) { markAsRead(announcement, {}); }
    Q_INVOKABLE void markAsIgnored(const Announcement &announcement) { markAsIgnored(announcement, {}); }
    Q_INVOKABLE void postpone(const Announcement &announcement, int hours) { postpone(announcement, hours, {}); }
    void markAsRead(Announcement announcement, std::function<void()> finished);
    void markAsIgnored(Announcement announcement, std::function<void()> finished);
    void postpone(Announcement announcement, int hours, std::function<void()> finished);
    // Hides the pop-up; remembers and sends nothing.
    Q_INVOKABLE void dismissCurrentAnnouncement();

signals:
    void activeAnnouncementsChanged();
    void currentAnnouncementChanged();
    void isLoadingChanged();
    void showAnnouncementPopupChanged();
    void errorMessageChanged();

private:
    void setActiveAnnouncements(const QList<Announcement> &announcements);
    void setCurrentAnnouncement(const std::optional<Announcement> &announcement);
    void setIsLoading(bool value);
    void setShowAnnouncementPopup(bool value);
    void setErrorMessage(const std::optional<QString> &message);

    void showNextAnnouncement();
    QList<Announcement> filterLocalAnnouncements(const QList<Announcement> &announcements) const;
    QSet<QString> getIgnoredAnnouncementIds() const;
    QSet<QString> getReadAnnouncementIds() const;
    QHash<QString, double> getPostponedAnnouncements() const;
    void remember(const QString &key, const QString &id);
    void sendAction(const QString &announcementId, const QString &endpoint, std::function<void()> finished);
    void sendPostpone(const QString &announcementId, int hours, std::function<void()> finished);
    void send(const QStringList &path, QJsonObject body, std::function<void()> finished);

    DefaultsStore &m_defaults;
    BackendClient &m_client;
    std::unique_ptr<BackendAddress> m_address;
    std::unique_ptr<DeviceIdentifierStore> m_deviceIdentifier;
    std::function<QDateTime()> m_clock;

    QList<Announcement> m_activeAnnouncements;
    std::optional<Announcement> m_currentAnnouncement;
    bool m_isLoading = false;
    bool m_showAnnouncementPopup = false;
    std::optional<QString> m_errorMessage;
};
