#pragma once

#include "models/JsonResult.h"

#include <QDateTime>
#include <QJsonObject>
#include <QMetaType>
#include <QString>

#include <optional>

// One announcement of the application's backend, as it sends it. Announcements are told apart by
// id alone. Its dates and the active flag are carried but decide nothing: the backend already
// chose which announcements are active.
//
// A missing or null optional key gives its default; a key of the wrong JSON type fails the record.
// A date that cannot be read is absent, except the creation date, which is then the moment of
// reading. Dates are written back as seconds since 2001-01-01.
struct Announcement
{
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString content MEMBER content CONSTANT)
    Q_PROPERTY(QString imageURL READ imageURLText CONSTANT) // empty when there is none
    Q_PROPERTY(qint64 priority MEMBER priority CONSTANT)
    Q_PROPERTY(bool isUrgent READ isUrgent CONSTANT)
    Q_PROPERTY(QString priorityText READ priorityText CONSTANT)
    Q_PROPERTY(QDateTime createdAt MEMBER createdAt CONSTANT)

public:
    QString id;
    QString title;
    QString content;
    std::optional<QString> imageURL;
    // 0 normal, 1 important, 2 urgent; other values are kept as sent.
    qint64 priority = 0;
    std::optional<QDateTime> startAt;
    std::optional<QDateTime> endAt;
    bool isActive = true;
    QDateTime createdAt;
    std::optional<QDateTime> updatedAt;

    // An urgent announcement stays until it is read: hiding or postponing it counts as reading.
    bool isUrgent() const { return priority >= 2; }
    bool isImportant() const { return priority >= 1; }
    // "普通", "重要", "紧急"; "未知" for any other level.
    QString priorityText() const;
    QString imageURLText() const { return imageURL.value_or(QString()); }

    // now: the creation date of a record that has none.
    static JsonResult<Announcement> fromJson(const QJsonValue &json,
                                             const QDateTime &now = QDateTime::currentDateTimeUtc());
    JsonResult<QJsonObject> toJson() const;

    friend bool operator==(const Announcement &a, const Announcement &b) { return a.id == b.id; }
};

Q_DECLARE_METATYPE(Announcement)
