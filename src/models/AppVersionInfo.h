#pragma once

#include "models/JsonResult.h"

#include <QDateTime>
#include <QJsonObject>
#include <QMetaType>
#include <QString>

#include <optional>

// One release of the application as the backend describes it. Releases are told apart by id.
// The build number, the lowest supported version and the active flag are carried but decide
// nothing. Reading rules as for announcements: wrong JSON types fail the record, an unreadable
// creation date is the moment of reading.
struct AppVersionInfo
{
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString version MEMBER version CONSTANT)
    Q_PROPERTY(bool isForceUpdate MEMBER isForceUpdate CONSTANT)
    Q_PROPERTY(QString downloadURL READ downloadURLText CONSTANT) // empty when there is none
    Q_PROPERTY(QString releaseNotes READ releaseNotesText CONSTANT) // empty when there are none
    Q_PROPERTY(QDateTime createdAt MEMBER createdAt CONSTANT)

public:
    QString id;
    QString version;
    std::optional<qint64> buildNumber;
    bool isForceUpdate = false;
    std::optional<QString> downloadURL;
    std::optional<QString> releaseNotes;
    std::optional<QString> minSupportedVersion;
    bool isActive = true;
    QDateTime createdAt;

    QString downloadURLText() const { return downloadURL.value_or(QString()); }
    QString releaseNotesText() const { return releaseNotes.value_or(QString()); }

    static JsonResult<AppVersionInfo> fromJson(const QJsonValue &json,
                                               const QDateTime &now = QDateTime::currentDateTimeUtc());
    JsonResult<QJsonObject> toJson() const;

    friend bool operator==(const AppVersionInfo &a, const AppVersionInfo &b) { return a.id == b.id; }
};

Q_DECLARE_METATYPE(AppVersionInfo)
