#pragma once

#include "models/MusicPlatform.h"
#include "viewmodels/common/RowListModel.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

class AudioPlayerService;

// One entry of the queue as its row shows it.
struct NowPlayingQueueRow
{
    QString songId;
    std::optional<MusicPlatform> platform; // an online song's; none for a library song
    QString title;
    QString artist;
    bool isPlaying = false;
};

// The play queue of the current item for the now-playing screen's queue page: the online queue
// while an online song plays, the library queue otherwise. The whole queue in order, the entry at
// the player's position marked as playing. A change of a queue is applied with the fewest row
// changes (a removed song removes its row); the next song only moves the mark, redrawing the two
// rows concerned, at a cost that does not grow with the queue. Main thread only.
class NowPlayingQueueModel : public RowListModel<NowPlayingQueueRow>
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

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    bool showsOnlineQueue() const;
    // The entry of the queue shown that plays, -1 for none.
    int playingIndex() const;
    QList<NowPlayingQueueRow> currentRows() const;
    void update();
    void moveMark();

    AudioPlayerService &m_player;
    // Main thread only, as last announced: the queue shown, the row marked as playing (-1: none)
    // and whether either queue held anything.
    bool m_showsOnline = false;
    int m_playingRow = -1;
    bool m_hadEntries = false;
};
