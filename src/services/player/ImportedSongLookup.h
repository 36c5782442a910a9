#pragma once

#include "models/Song.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

// What the player's resume needs of the import store: its songs in index order, the song of a
// file (by path, else by id) and the cover side file of a song id. The composition root binds
// these to the shared import store; tests bind them to plain lists.
struct ImportedSongLookup
{
    std::function<QList<Song>()> importedSongs;
    std::function<std::optional<Song>(const QUrl &fileUrl, const QString &songId)> findImportedSong;
    std::function<std::optional<QUrl>(const QString &songId)> artworkFileURL;
};
