#pragma once

#include "support/ImportedLibraryFixture.h"
#include "support/ScannedSongs.h"
#include "support/TestHome.h"

#include "models/OnlineSong.h"

#include <QList>
#include <QNetworkAccessManager>
#include <QString>

#include <memory>
#include <utility>

class APIConfigService;
class AudioPlayerService;
class DefaultsStore;
class LocalMusicImportService;
class LyraboxViewModel;
class MediaLibraryService;
class MultiSelectManager;
class NotificationCenter;
class OnlineMusicService;
class PlaylistService;
class SystemMusicLibrary;

// The real library services on a temporary home, for the screens' view models: an empty music
// folder, an import store holding the given songs, the playlists store, a player on the null sink
// whose online road only records what it is handed, the WebDAV stand-in, the online catalogue
// client (on the address the test gives it), a selection, notices and the application view model.
struct LibraryServices
{
    explicit LibraryServices(const QList<ImportedLibraryFixture::Entry> &imported);
    ~LibraryServices();

    // The imported song with this title.
    const class Song &imported(const QString &title) const;

    TestHome home;
    std::unique_ptr<DefaultsStore> defaults;
    QNetworkAccessManager network;
    std::unique_ptr<SystemMusicLibrary> systemLibrary;
    std::unique_ptr<MediaLibraryService> mediaLibrary;
    std::unique_ptr<LocalMusicImportService> importService;
    std::unique_ptr<PlaylistService> playlists;
    std::unique_ptr<AudioPlayerService> player;
    ScannedSongs webDAV;
    std::unique_ptr<APIConfigService> api;
    std::unique_ptr<OnlineMusicService> online;
    std::unique_ptr<MultiSelectManager> selection;
    std::unique_ptr<NotificationCenter> notifications;
    std::unique_ptr<LyraboxViewModel> viewModel;
    // What the player's online road was handed, in order.
    QList<std::pair<OnlineSong, QList<OnlineSong>>> onlinePlays;
};
