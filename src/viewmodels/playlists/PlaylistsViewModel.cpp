/*
 * Serves the playlists tab. It owns a PlaylistListModel reparented to itself and forwards create,
 * rename, delete and cover actions to the playlist service. Each id-taking action goes through
 * find, a linear search of the service's current list, and does nothing when the id is absent.
 * Picking a cover is delegated to PickedCoverLoader, whose loading state and refusal text are
 * re-exposed.
 */
#include "viewmodels/playlists/PlaylistsViewModel.h"

#include "services/library/PlaylistService.h"
#include "viewmodels/playlists/PickedCoverLoader.h"
#include "viewmodels/playlists/PlaylistListModel.h"

PlaylistsViewModel::PlaylistsViewModel(QObject *parent)
    : PlaylistsViewModel(PlaylistService::shared(), new PlaylistListModel(), parent)
{
}

PlaylistsViewModel::PlaylistsViewModel(PlaylistService &service, PlaylistListModel *playlists, QObject *parent)
    : QObject(parent), m_service(service), m_playlists(playlists), m_coverLoader(new PickedCoverLoader(service, nullptr, this))
{
    // Makes this object the owner of the given model, including one created without a parent.
    m_playlists->setParent(this);
    connect(m_coverLoader, &PickedCoverLoader::isLoadingChanged, this, &PlaylistsViewModel::isLoadingCoverChanged);
    connect(m_coverLoader, &PickedCoverLoader::refused, this, &PlaylistsViewModel::setCoverError);
}

bool PlaylistsViewModel::isLoadingCover() const
{
    return m_coverLoader->isLoading();
}

void PlaylistsViewModel::setCoverError(const QString &text)
{
    m_coverError = text;
    emit coverErrorChanged();
}

std::optional<Playlist> PlaylistsViewModel::find(const QString &playlistId) const
{
    for (const Playlist &playlist : m_service.playlists())
        if (playlist.id() == playlistId)
            return playlist;
    return std::nullopt;
}

void PlaylistsViewModel::createPlaylist(const QString &name, bool online)
{
    // The online flag alone picks the playlist type.
    m_service.createPlaylist(name, QString(), online ? PlaylistType::online : PlaylistType::local);
}

void PlaylistsViewModel::renamePlaylist(const QString &playlistId, const QString &name)
{
    if (const std::optional<Playlist> playlist = find(playlistId))
        m_service.renamePlaylist(*playlist, name);
}

void PlaylistsViewModel::deletePlaylist(const QString &playlistId)
{
    if (const std::optional<Playlist> playlist = find(playlistId))
        m_service.deletePlaylist(*playlist);
}

void PlaylistsViewModel::setCoverFromFile(const QString &playlistId, const QUrl &file)
{
    m_coverLoader->load(file, playlistId);
}

QString PlaylistsViewModel::playlistName(const QString &playlistId) const
{
    const std::optional<Playlist> playlist = find(playlistId);
    return playlist ? playlist->name() : QString();
}

QString PlaylistsViewModel::deleteMessage(const QString &playlistId) const
{
    // An unknown id yields an empty name between the quotes.
    return QStringLiteral("确定删除“") + playlistName(playlistId) + QStringLiteral("”吗？此操作不可撤销。");
}
