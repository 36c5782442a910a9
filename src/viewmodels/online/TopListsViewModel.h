#pragma once

#include "models/MusicPlatform.h"
#include "models/TopList.h"
#include "viewmodels/online/TopListRowsModel.h"

#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class OnlineMusicService;

// The chart list: the platform chosen with the chips (netease at first, not remembered) and what
// the content shows for it, from the online service's published charts and loading flag. The
// charts and their per-platform cache are the service's; showing the screen, choosing another
// platform and "重试" ask it for the platform's charts, which it answers at once from its cache; a
// new API address (the cache emptied) asks again at once. An empty list says why, when the last
// request failed.
//
// Main thread only.
class TopListsViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QList<QString> platformNames READ platformNames CONSTANT)
    Q_PROPERTY(int selectedPlatformIndex READ selectedPlatformIndex NOTIFY selectedPlatformChanged)
    Q_PROPERTY(Content content READ content NOTIFY contentChanged)
    Q_PROPERTY(TopListRowsModel *topLists READ topLists CONSTANT)
    // What the empty content says under "暂无排行榜": the failed request's reason, else "请稍后再试".
    Q_PROPERTY(QString emptyReason READ emptyReason NOTIFY contentChanged)

public:
    enum class Content {
        Loading, // a chart-list request is in flight (any platform's)
        Charts,  // the selected platform's cards
        Empty,   // nothing, or an empty list, held for the selected platform
    };
    Q_ENUM(Content)

    // On the shared online service.
    explicit TopListsViewModel(QObject *parent = nullptr);
    explicit TopListsViewModel(OnlineMusicService &service, QObject *parent = nullptr);

    QStringList platformNames() const;
    MusicPlatform selectedPlatform() const { return m_selectedPlatform; }
    int selectedPlatformIndex() const;
    Content content() const { return m_content; }
    TopListRowsModel *topLists() const { return m_topLists; }
    QString emptyReason() const;

    // The screen came into view.
    Q_INVOKABLE void appear();
    // A chip: another platform is chosen and its charts asked for; the chosen chip does nothing.
    Q_INVOKABLE void selectPlatform(int index);
    Q_INVOKABLE void retry();
    // The chart of a card, for the detail screen; an empty value for a row the list lacks.
    Q_INVOKABLE QVariant topListAt(int row) const;

signals:
    void selectedPlatformChanged();
    void contentChanged();

private:
    void refresh();

    OnlineMusicService &m_service;
    MusicPlatform m_selectedPlatform = MusicPlatform::netease;
    Content m_content = Content::Empty;
    TopListRowsModel *m_topLists;
};
