#pragma once

#include "models/Song.h"

#include <QAbstractListModel>
#include <QList>
#include <QSet>
#include <QtQml/qqmlregistration.h>

// A list of library songs for a screen's list view: one row per song, in the given order, with the
// fields a song row draws as roles. A new list with the same songs in the same order only
// announces the rows whose cover or lyrics changed, so a long list is not rebuilt on every relay.
// The selected ids are kept here too, so a row's check mark follows the shared selection without
// the rows asking for it. Main thread only.
class SongListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the screens' view models")

    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        SongRole = Qt::UserRole + 1, // the Song value itself
        SongIdRole,
        TitleRole,
        ArtistRole,
        AlbumRole,
        SubtitleRole, // artist · album
        DurationTextRole,
        TrackNumberRole,
        ArtworkUrlRole, // image:// source for the cover, empty when the song has none of its own
        UiIdentityRole,
        IsSelectedRole,
    };

    explicit SongListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_songs.size()); }
    const QList<Song> &songs() const { return m_songs; }
    void setSongs(const QList<Song> &songs);
    void setSelectedIds(const QSet<QString> &ids);

    // The row of the first song with that id, -1 when none.
    Q_INVOKABLE int rowOfSong(const QString &songId) const;

signals:
    void countChanged();

private:
    QList<Song> m_songs;
    QSet<QString> m_selectedIds;
};
