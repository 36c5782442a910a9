#pragma once

#include "models/OnlineSong.h"
#include "models/Song.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

class AudioPlayerService;

// The play queue of the current item for the now-playing screen's queue page: the online queue
// while an online song plays, the library queue otherwise. The whole queue in order, the entry at
// the player's position marked as playing. A change of position notifies only the two rows
// concerned. Main thread only.
class NowPlayingQueueModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the now-playing view model")

    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
    // Whether either queue holds anything (the clear button shows then).
    Q_PROPERTY(bool hasEntries READ hasEntries NOTIFY countChanged)

public:
    enum Role {
        TitleRole = Qt::UserRole + 1,
        ArtistRole,
        IsPlayingRole,
    };

    explicit NowPlayingQueueModel(AudioPlayerService &player, QObject *parent = nullptr);

    bool hasEntries() const;
    // Plays the entry with the queue it belongs to.
    Q_INVOKABLE void playRow(int row);
    // Empties both queues; what plays goes on.
    Q_INVOKABLE void clearQueues();

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    bool showsOnlineQueue() const;
    void rebuild();
    void moveMark();

    AudioPlayerService &m_player;
    // Main thread only: the queue shown and the row marked, as last announced.
    bool m_showsOnline = false;
    int m_markedRow = -1;
};
