/*
 * Fills the generic row model with song entries. setSongs() pairs each song with its id and hands
 * the list to setEntries(). replaceRows() keeps rows whose ids match at the start and end, and
 * refreshes those whose look changed. countChanged is emitted only when the row count moved.
 * data() answers every role from the stored entry, giving placeholder text, empty values or the id
 * for a missing song, and the lookups by row or id read the same rows.
 */
#include "viewmodels/common/SongRowsModel.h"

#include "viewmodels/common/SongArtworkSource.h"

#include <algorithm>

namespace {

// The look joins uiIdentity, title, artist and album. A missing song gives the empty string, so
// two missing entries look alike, and a song going missing counts as a change of look. Duration,
// track number and artwork take no part, so a change to only those redraws no row, although the
// stored value is still replaced.
QString lookOf(const SongRowsModel::Entry &entry)
{
    return entry.song ? entry.song->uiIdentity() + QLatin1Char('|') + entry.song->title() + QLatin1Char('|')
            + entry.song->artist() + QLatin1Char('|') + entry.song->album()
                      : QString();
}

} // namespace

SongRowsModel::SongRowsModel(QObject *parent) : RowListModel<SongRow>(parent)
{
}

QVariant SongRowsModel::data(const QModelIndex &index, int role) const
{
    if (!validRow(index))
        return {};
    const Entry &entry = rows().at(index.row());
    switch (role) {
    case SongIdRole:
        return entry.id;
    case TitleRole:
        return entry.song ? entry.song->title() : QStringLiteral("歌曲已不可用");
    case DetailRole:
        return entry.song ? entry.song->artist() + QStringLiteral(" · ") + entry.song->album()
                          : QStringLiteral("资料库、导入和云端都找不到这首歌了");
    case DurationTextRole:
        return entry.song ? entry.song->formattedDuration() : QString();
    case ArtworkSourceRole:
        return entry.song ? SongArtworkSource::of(*entry.song) : QUrl();
    case MissingRole:
        return !entry.song;
    case SelectedRole:
        return isSelected(entry);
    case UiIdentityRole:
        // A missing song falls back to its entry id.
        return entry.song ? entry.song->uiIdentity() : entry.id;
    case SongRole:
        return entry.song ? QVariant::fromValue(*entry.song) : QVariant();
    case ArtistRole:
        return entry.song ? entry.song->artist() : QString();
    case TrackNumberRole:
        return entry.song ? entry.song->trackNumber() : 0;
    default:
        return {};
    }
}

QHash<int, QByteArray> SongRowsModel::roleNames() const
{
    return {
        {SongIdRole, "songId"},
        {TitleRole, "title"},
        {DetailRole, "detail"},
        {DurationTextRole, "durationText"},
        {ArtworkSourceRole, "artworkSource"},
        {MissingRole, "missing"},
        {SelectedRole, "selected"},
        {UiIdentityRole, "uiIdentity"},
        {SongRole, "song"},
        {ArtistRole, "artist"},
        {TrackNumberRole, "trackNumber"},
    };
}

void SongRowsModel::setEntries(const QList<Entry> &entries)
{
    const auto sameRow = [](const Entry &a, const Entry &b) { return a.id == b.id; };
    const auto sameLook = [](const Entry &a, const Entry &b) { return lookOf(a) == lookOf(b); };
    if (replaceRows(entries, sameRow, sameLook))
        emit countChanged();
}

void SongRowsModel::setSongs(const QList<Song> &songs)
{
    QList<Entry> entries;
    entries.reserve(songs.size());
    for (const Song &song : songs)
        entries.append(Entry{song.id(), song});
    setEntries(entries);
}

QList<Song> SongRowsModel::songs() const
{
    QList<Song> resolved;
    resolved.reserve(rows().size());
    for (const Entry &entry : rows())
        if (entry.song)
            resolved.append(*entry.song);
    return resolved;
}

std::optional<Song> SongRowsModel::songAt(int row) const
{
    // Gives nullopt both for a row out of range and for a missing song's row.
    return row >= 0 && row < rows().size() ? rows().at(row).song : std::nullopt;
}

QString SongRowsModel::idAt(int row) const
{
    return row >= 0 && row < rows().size() ? rows().at(row).id : QString();
}

int SongRowsModel::rowOfSong(const QString &songId) const
{
    const auto found = std::find_if(rows().cbegin(), rows().cend(), [&songId](const Entry &entry) { return entry.id == songId; });
    return found == rows().cend() ? -1 : int(found - rows().cbegin());
}
