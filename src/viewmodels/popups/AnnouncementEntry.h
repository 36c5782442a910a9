#pragma once

#include "models/Announcement.h"

#include <QColor>
#include <QDateTime>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <optional>

// What the announcement pop-up, the history cards and the detail sheet show of one announcement:
// its texts as received (the screens draw them as plain text, never as markup), the priority
// badge, the picture and the two date texts. Dates are shown in the machine's time zone.
class AnnouncementEntry
{
    Q_GADGET
    QML_VALUE_TYPE(announcementEntry)
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString content MEMBER content CONSTANT)
    Q_PROPERTY(bool isUrgent MEMBER isUrgent CONSTANT)
    // Priority above 0; a negative priority has no badge and is not urgent.
    Q_PROPERTY(bool showsBadge MEMBER showsBadge CONSTANT)
    Q_PROPERTY(QString badgeText MEMBER badgeText CONSTANT)
    Q_PROPERTY(QString badgeSymbol MEMBER badgeSymbol CONSTANT)
    Q_PROPERTY(QColor badgeColor MEMBER badgeColor CONSTANT)
    // Empty when there is no picture to load.
    Q_PROPERTY(QUrl imageSource MEMBER imageSource CONSTANT)
    Q_PROPERTY(bool hasImage READ hasImage CONSTANT)
    Q_PROPERTY(QString shortDateText MEMBER shortDateText CONSTANT) // "MM月dd日"
    Q_PROPERTY(QString fullDateText MEMBER fullDateText CONSTANT)   // "yyyy年MM月dd日 HH:mm"

public:
    QString id;
    QString title;
    QString content;
    bool isUrgent = false;
    bool showsBadge = false;
    QString badgeText;
    QString badgeSymbol;
    QColor badgeColor;
    QUrl imageSource;
    QString shortDateText;
    QString fullDateText;

    bool hasImage() const { return !imageSource.isEmpty(); }

    static AnnouncementEntry from(const Announcement &announcement);
    // The picture's source for the screens: only an http or https address with a host, handed
    // to the one network image loader; anything else (another scheme, a relative or unparsable
    // text) shows no picture.
    static QUrl imageSourceFor(const std::optional<QString> &imageURL);

    friend bool operator==(const AnnouncementEntry &, const AnnouncementEntry &) = default;
};
