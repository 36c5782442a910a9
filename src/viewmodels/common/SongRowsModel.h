#pragma once

#include "models/Song.h"
#include "viewmodels/common/RowListModel.h"

#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

// The rows of a song list on a screen: one per song id, with the song when a source knows it and
// without when none does any more (shown as missing, never as loading). A new list is applied
// with the fewest row changes (appends insert, deletions remove, a changed song's row is
// refreshed), so a list of thousands of songs that grows during an import is never rebuilt. The
// selection mark of every row comes from a test the owner sets; selectionChanged() redraws only
// the marks. Main thread.
struct SongRow
{
    QString id;
    std::optional<Song> song;
};

class SongRowsModel : public RowListModel<SongRow>
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    using Entry = SongRow;

    enum Role {
        SongIdRole = Qt::UserRole + 1,
        TitleRole,        ///< the title; "歌曲已不可用" for a missing song
        DetailRole,       ///< "artist · album"; for a missing song why it is missing
        DurationTextRole, ///< "m:ss"; empty for a missing song
        ArtworkSourceRole,
        MissingRole,
        SelectedRole,
        UiIdentityRole,
        SongRole,        ///< the Song value; none for a missing song
        ArtistRole,
        TrackNumberRole, ///< 0 for a missing song
    };
    Q_ENUM(Role)

    explicit SongRowsModel(QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(rows().size()); }
    const QList<Entry> &entries() const { return rows(); }
    void setEntries(const QList<Entry> &entries);
    void setSongs(const QList<Song> &songs);
    // The songs the rows resolve to, in row order; missing rows left out.
    QList<Song> songs() const;
    std::optional<Song> songAt(int row) const;
    QString idAt(int row) const;
    // The row of the first entry with that song id, -1 when none.
    int rowOfSong(const QString &songId) const;

signals:
    void countChanged();

private:
};
