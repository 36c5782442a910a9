#pragma once

#include "models/Song.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

// The songs a cloud screen lists (a source's songs, filtered by its search), with what a song row
// draws. The owner hands the list over whole.
class CloudSongListModel : public QAbstractListModel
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
        SongRole, // the record, whose artworkURL is an image://remote/… source, never a server address
        DurationTextRole,
    };

    using QAbstractListModel::QAbstractListModel;

    void setSongs(const QList<Song> &songs);
    const QList<Song> &songs() const { return m_songs; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    QList<Song> m_songs;
};
