#pragma once

#include "models/MusicPlatform.h"

#include <QMetaType>
#include <QString>

struct TopListItem;

// One chart of one platform as the catalogue keeps and shows it. Identified by its id within its
// platform's list (two platforms may use the same id); it has no equality of its own.
class TopList
{
    Q_GADGET
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QString updateFrequency READ updateFrequency CONSTANT)
    Q_PROPERTY(MusicPlatform platform READ platform CONSTANT)

public:
    // An empty chart, for containers and QML.
    TopList() = default;
    // The one way a chart is made: from an item of a chart-list reply and the platform the list
    // was requested for. The update frequency is the item's displayFrequency().
    TopList(const TopListItem &item, MusicPlatform platform);

    const QString &id() const { return m_id; }
    const QString &name() const { return m_name; }
    const QString &updateFrequency() const { return m_updateFrequency; }
    MusicPlatform platform() const { return m_platform; }

private:
    QString m_id;
    QString m_name;
    QString m_updateFrequency;
    MusicPlatform m_platform;
};

Q_DECLARE_METATYPE(TopList)
