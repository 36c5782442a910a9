#pragma once

#include "models/OnlineSong.h"
#include "models/TopList.h"
#include "viewmodels/common/OnlineSongRowsModel.h"
#include "viewmodels/online/OnlineListServices.h"
#include "viewmodels/online/OnlineSongSelection.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>


// One chart's songs in rank order: the header's texts and colours, the loading, empty and listed
// states, play all, a tap on a row (play from there, or toggle it while selecting) and the
// selection bar. The songs are the online service's; the screen asks for its chart each time it
// comes into view.
//
// The newest request wins: the service holds the songs of the chart last asked for, and this
// screen shows them only when that chart is its own, so a list still arriving for another chart
// never shows under this header. A tap names a row of the list as shown; a row the list no longer
// has plays nothing.
//
// Main thread only.
class TopListDetailViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The chart (a TopList); set once by the opener.
    Q_PROPERTY(QVariant topList READ topListValue WRITE setTopListValue NOTIFY topListChanged)
    Q_PROPERTY(QString name READ name NOTIFY topListChanged)
    Q_PROPERTY(QString platformName READ platformName NOTIFY topListChanged)
    Q_PROPERTY(QString updateFrequency READ updateFrequency NOTIFY topListChanged)
    Q_PROPERTY(QColor platformColor READ platformColor NOTIFY topListChanged)
    Q_PROPERTY(Content content READ content NOTIFY contentChanged)
    // "播放全部 (N)".
    Q_PROPERTY(QString playAllText READ playAllText NOTIFY contentChanged)
    Q_PROPERTY(OnlineSongRowsModel *songs READ songs CONSTANT)
    Q_PROPERTY(OnlineSongSelection *selection READ selection CONSTANT)

public:
    enum class Content {
        Loading, // the chart's request is in flight
        Empty,   // 暂无歌曲
        List,    // the songs
    };
    Q_ENUM(Content)

    using Services = OnlineListServices;

    // On the shared services.
    explicit TopListDetailViewModel(QObject *parent = nullptr);
    explicit TopListDetailViewModel(Services services, QObject *parent = nullptr);

    const TopList &topList() const { return m_topList; }
    void setTopList(const TopList &topList);
    QString name() const { return m_topList.name(); }
    QString platformName() const { return m_topList.platform().displayName(); }
    QString updateFrequency() const { return m_topList.updateFrequency(); }
    QColor platformColor() const;
    Content content() const { return m_content; }
    QString playAllText() const;
    OnlineSongRowsModel *songs() const { return m_songs; }
    OnlineSongSelection *selection() const { return m_selection; }

    // The screen came into view: the chart is asked for again.
    Q_INVOKABLE void appear();
    Q_INVOKABLE void playAll();
    // A tap on the row at that position.
    Q_INVOKABLE void activate(int row);
    // The colour of the rank at that position; undefined for the theme's secondary text colour.
    Q_INVOKABLE QVariant rankColor(int row) const;

signals:
    void topListChanged();
    void contentChanged();

private:
    QVariant topListValue() const { return QVariant::fromValue(m_topList); }
    void setTopListValue(const QVariant &value);
    bool showsOwnChart() const;
    void refresh();

    Services m_services;
    TopList m_topList;
    Content m_content = Content::Empty;
    OnlineSongRowsModel *m_songs;
    OnlineSongSelection *m_selection;
};
