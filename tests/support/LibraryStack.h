#pragma once

#include "support/ImportedLibraryFixture.h"
#include "support/ScannedSongs.h"
#include "support/TestHome.h"

#include <QList>
#include <QNetworkAccessManager>
#include <QString>

#include <functional>
#include <memory>

class AudioPlayerService;
class DefaultsStore;
class LocalMusicImportService;
class MediaLibraryService;
class PlaylistService;
class Song;
class SystemMusicLibrary;

// The real services under the library's view models, on a temporary home: a music folder (empty
// unless the test fills it before the services start), an import store holding the given songs
// (read in the background), the playlists store, a player on the null sink and the WebDAV
// stand-in.
struct LibraryStack
{
    explicit LibraryStack(const QList<ImportedLibraryFixture::Entry> &imported,
                          const std::function<void(const QString &musicFolder)> &fillMusicFolder = {});
    ~LibraryStack();

    // The imported song with this title.
    const Song &imported(const QString &title) const;

    TestHome home;
    std::unique_ptr<DefaultsStore> defaults;
    QNetworkAccessManager network;
    std::unique_ptr<SystemMusicLibrary> systemLibrary;
    std::unique_ptr<MediaLibraryService> mediaLibrary;
    std::unique_ptr<LocalMusicImportService> importService;
    std::unique_ptr<PlaylistService> playlists;
    std::unique_ptr<AudioPlayerService> player;
    ScannedSongs webDAV;
};
