#pragma once

#include "models/LyricLine.h"
#include "models/OnlineSong.h"
#include "models/Song.h"

#include <QFuture>
#include <QObject>

#include <functional>
#include <optional>

// Fetches the lyrics of the song that is current when a load starts, from one source chosen by
// the kind of song:
//   online song                         → the online catalogue (nothing else, also when empty)
//   library song with embedded lyrics   → that text
//   Navidrome song ("navidrome_" id)    → the server, else the import store's side file
//   song of the music folder            → its file's tags, else the .lrc beside it (read on the
//                                         thread pool)
//   any other library song              → the import store's side file
//   nothing playing                     → no lines
// Only the latest load reports, and only while the loader lives: a late answer for an earlier song
// (online songs are told apart by platform and id) is dropped. Main thread only; the sources
// answer on the main thread.
class LyricsLoader : public QObject
{
    Q_OBJECT

public:
    struct Sources {
        std::function<void(const OnlineSong &song, QObject *receiver,
                           std::function<void(const QList<LyricLine> &)> done)> online;
        std::function<void(const Song &song, std::function<void(const std::optional<QString> &)> done)> navidrome;
        std::function<std::optional<QString>(const Song &song)> importStore;
        // The folder whose songs carry their lyrics in or beside their files, and the reader of
        // one such file's lyrics (on the pool), which answers on the receiver's thread and never
        // once the receiver is gone.
        QString musicFolder;
        std::function<void(const QString &audioPath, QObject *receiver,
                           std::function<void(const std::optional<QString> &)> done)> musicFolderLyrics;
    };

    explicit LyricsLoader(Sources sources, QObject *parent = nullptr);
    // The shared online, Navidrome and import services.
    static Sources sharedSources();

    // Starts a load for this song; loaded() follows, at once for the sources that need no wait.
    void load(const std::optional<Song> &song, const std::optional<OnlineSong> &onlineSong);

signals:
    void loaded(const QList<LyricLine> &lines);

private:
    void finish(quint64 generation, const QList<LyricLine> &lines);
    void loadFromImportStore(quint64 generation, const Song &song);
    // The song's file when it lies in the music folder.
    std::optional<QString> musicFolderFile(const Song &song) const;
    void loadFromMusicFolder(quint64 generation, const QString &audioPath);

    Sources m_sources;
    // Main thread only: the number of the latest load.
    quint64 m_generation = 0;
};
