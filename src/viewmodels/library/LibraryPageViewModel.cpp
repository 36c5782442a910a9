/*
 * Backs one album or artist page. Setting either subject clears the other, announces the header
 * change and rebuilds the song list, and for an artist also the album list, from the catalog. The
 * catalog's song and album change notices rebuild the lists again. Play actions pass the chosen
 * song together with the current subject to the root view model.
 */
#include "viewmodels/library/LibraryPageViewModel.h"

#include "services/player/AudioPlayerService.h"
#include "viewmodels/root/LyraboxViewModel.h"

#include <QRandomGenerator>

// The default pick draws from 0…count-1 with the global generator; bounded needs a count above
// zero, which shuffleAll checks before calling it.
LibraryPageViewModel::LibraryPageViewModel(QObject *parent)
    : LibraryPageViewModel(
          LyraboxViewModel::shared(), [](int count) { return int(QRandomGenerator::global()->bounded(count)); }, parent)
{
}

LibraryPageViewModel::LibraryPageViewModel(LyraboxViewModel &viewModel, std::function<int(int)> pick, QObject *parent)
    : QObject(parent)
    , m_viewModel(viewModel)
    , m_pick(std::move(pick))
{
    // An artist page lists albums as well as songs.
    connect(&m_viewModel.catalog(), &LibraryCatalog::songsChanged, this, &LibraryPageViewModel::rebuild);
    connect(&m_viewModel.catalog(), &LibraryCatalog::albumsChanged, this, &LibraryPageViewModel::rebuild);
}

QVariant LibraryPageViewModel::album() const
{
    return m_album ? QVariant::fromValue(*m_album) : QVariant();
}

void LibraryPageViewModel::setAlbum(const QVariant &album)
{
    // A value that is not an Album clears the album, and the artist is cleared either way, so such
    // a value leaves no subject and an empty song list.
    m_album = album.canConvert<Album>() ? std::optional<Album>(album.value<Album>()) : std::nullopt;
    m_artist.reset();
    emit subjectChanged();
    rebuild();
}

QVariant LibraryPageViewModel::artist() const
{
    return m_artist ? QVariant::fromValue(*m_artist) : QVariant();
}

void LibraryPageViewModel::setArtist(const QVariant &artist)
{
    m_artist = artist.canConvert<Artist>() ? std::optional<Artist>(artist.value<Artist>()) : std::nullopt;
    m_album.reset();
    emit subjectChanged();
    rebuild();
}

QString LibraryPageViewModel::title() const
{
    return m_album ? m_album->name() : m_artist ? m_artist->name() : QString();
}

QString LibraryPageViewModel::subtitle() const
{
    return m_album ? m_album->artist() : QString();
}

QString LibraryPageViewModel::yearText() const
{
    // A year of 0 or below counts as unknown and gives an empty text.
    return m_album && m_album->year() > 0 ? QString::number(m_album->year()) : QString();
}

QString LibraryPageViewModel::countText() const
{
    // For example, an artist with 40 songs in 3 albums reads "40 首歌曲 · 3 张专辑"; with no subject the
    // text is empty.
    if (m_album)
        return QString::number(m_album->songCount()) + QStringLiteral(" 首歌曲");
    if (m_artist)
        return QString::number(m_artist->songCount()) + QStringLiteral(" 首歌曲 · ")
            + QString::number(m_artist->albumCount()) + QStringLiteral(" 张专辑");
    return {};
}

void LibraryPageViewModel::playRow(int row)
{
    if (row >= 0 && row < m_songs.count())
        play(*m_songs.songAt(row));
}

void LibraryPageViewModel::playAll()
{
    if (m_songs.count() > 0)
        play(*m_songs.songAt(0));
}

void LibraryPageViewModel::shuffleAll()
{
    m_viewModel.audioPlayer().setPlayMode(PlayModes::PlayMode::Shuffle);
    // m_pick gets the count, for example 12, and its result (0…11) is used directly as the row.
    if (m_songs.count() > 0)
        play(*m_songs.songAt(m_pick(m_songs.count())));
}

void LibraryPageViewModel::play(const Song &song)
{
    // With neither subject set, nothing plays.
    if (m_album)
        m_viewModel.playSongFromAlbum(song, *m_album);
    else if (m_artist)
        m_viewModel.playSongFromArtist(song, *m_artist);
}

void LibraryPageViewModel::rebuild()
{
    if (m_album) {
        m_songs.setSongs(m_viewModel.catalog().getSongsForAlbum(*m_album));
    } else if (m_artist) {
        m_songs.setSongs(m_viewModel.catalog().getSongsForArtist(*m_artist));
        QVariantList albums;
        for (const Album &album : m_viewModel.catalog().getAlbumsForArtist(*m_artist))
            albums.append(QVariant::fromValue(album));
        // Comparing whole lists keeps albumsChanged quiet when a catalog change leaves the
        // artist's albums as they were.
        if (albums != m_albums) {
            m_albums = albums;
            emit albumsChanged();
        }
    } else {
        m_songs.setSongs({});
    }
}
