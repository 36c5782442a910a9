#pragma once

#include "models/Song.h"
#include "viewmodels/common/RowListModel.h"

#include <QList>
#include <QtQml/qqmlregistration.h>

// The songs a cloud screen lists (a source's songs, filtered by its search), with what a song row
// draws. The owner hands the list over whole; it is applied with the fewest row changes, so a
// rescan, a search or a retagged song touches only the rows it changes.
class CloudSongListModel : public RowListModel<Song>
{
    Q_OBJECT
    QML_ANONYMOUS

    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

public:
    enum Role {
        SongIdRole = Qt::UserRole + 1,
        TitleRole,
        ArtistRole,
        AlbumRole,
        SongRole,
        DurationTextRole,
        // The cover as an image://remote/… source (empty without one), never the server's address.
        ArtworkSourceRole,
    };

    using RowListModel<Song>::RowListModel;

    void setSongs(const QList<Song> &songs);
    const QList<Song> &songs() const { return rows(); }

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();
};
