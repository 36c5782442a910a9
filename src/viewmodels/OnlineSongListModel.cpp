/*
 * Exposes online catalogue songs to a list view, one Row per entry with its cover address. The
 * selection is held as a set and matched per row inside data. setRows replaces every row through a
 * model reset. setSelected only tells the view that the IsSelected role changed, across all rows.
 */
#include "viewmodels/OnlineSongListModel.h"

#include "platform/images/RemoteImageProvider.h"

OnlineSongListModel::OnlineSongListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

int OnlineSongListModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat, so only the invalid root index has rows.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant OnlineSongListModel::data(const QModelIndex &index, int role) const
{
    // checkIndex rejects out-of-range rows and child indexes, so the at() below never reads past
    // the list.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row &row = m_rows.at(index.row());
    switch (role) {
    case SongRole:
        return QVariant::fromValue(row.song);
    // DisplayRole falls through to the name, so views that use only the display role still show
    // it.
    case Qt::DisplayRole:
    case NameRole:
        return row.song.name();
    case ArtistRole:
        return row.song.artist();
    case PlatformNameRole:
        return row.song.platform().displayName();
    case CoverUrlRole:
        // A row without a cover gets an empty URL instead of an image provider source.
        return row.cover.isEmpty() ? QUrl() : RemoteImageProvider::sourceFor(row.cover);
    case IsSelectedRole:
        // Selection is matched by OnlineSong value against the set, not by row position.
        return m_selected.contains(row.song);
    default:
        return {};
    }
}

QHash<int, QByteArray> OnlineSongListModel::roleNames() const
{
    return {
        {SongRole, "song"},          {NameRole, "name"},         {ArtistRole, "artist"},
        {PlatformNameRole, "platformName"}, {CoverUrlRole, "coverUrl"}, {IsSelectedRole, "isSelected"},
    };
}

void OnlineSongListModel::setRows(const QList<Row> &rows)
{
    beginResetModel();
    m_rows = rows;
    endResetModel();
    // countChanged is emitted after every reset, even when the size has not changed.
    emit countChanged();
}

void OnlineSongListModel::setSelected(const QSet<OnlineSong> &selected)
{
    m_selected = selected;
    // On an empty list, index(0) would be invalid, so nothing is signalled. Otherwise one range
    // covers every row for that single role; for example, 5 rows signal rows 0 to 4.
    if (!m_rows.isEmpty())
        emit dataChanged(index(0), index(int(m_rows.size()) - 1), {IsSelectedRole});
}
