/*
 * Chooses one lyric source per song and emits loaded with the parsed lines. The order is: the
 * online service for an online song; lyrics embedded in the song; for a Navidrome id, the server
 * and then the import store; a local file under the music folder, read through PoolTask; otherwise
 * the import store. Each load takes a new generation, and finish emits only for the latest, so
 * late answers for an earlier song are dropped. The synchronous sources emit loaded inside load
 * itself.
 */
#include "viewmodels/nowplaying/LyricsLoader.h"

#include "platform/PoolTask.h"
#include "platform/medialibrary/MusicFolderLyrics.h"
#include "platform/medialibrary/SystemMusicLibrary.h"
#include "services/import/LocalMusicImportService.h"
#include "services/navidrome/NavidromeService.h"
#include "services/navidrome/NavidromeSongId.h"
#include "services/online/OnlineMusicService.h"

#include <QDir>
#include <QPointer>

LyricsLoader::LyricsLoader(Sources sources, QObject *parent)
    : QObject(parent)
    , m_sources(std::move(sources))
{
}

LyricsLoader::Sources LyricsLoader::sharedSources()
{
    // The shared services and the configured music folder; the folder reader hands
    // MusicFolderLyrics::read to PoolTask with the loader as receiver.
    return Sources{
        [](const OnlineSong &song, QObject *receiver, std::function<void(const QList<LyricLine> &)> done) {
            OnlineMusicService::shared().getLyrics(song, receiver, std::move(done));
        },
        [](const Song &song, std::function<void(const std::optional<QString> &)> done) {
            NavidromeService::shared().lyrics(song, std::move(done));
        },
        [](const Song &song) { return LocalMusicImportService::shared().getLyrics(song); },
        SystemMusicLibrary::shared().musicFolder(),
        [](const QString &audioPath, QObject *receiver, std::function<void(const std::optional<QString> &)> done) {
            PoolTask::run(receiver, [audioPath] { return MusicFolderLyrics::read(audioPath); }, std::move(done));
        },
    };
}

void LyricsLoader::load(const std::optional<Song> &song, const std::optional<OnlineSong> &onlineSong)
{
    const quint64 generation = ++m_generation;
    if (onlineSong) {
        m_sources.online(*onlineSong, this,
                         [this, generation](const QList<LyricLine> &lines) { finish(generation, lines); });
        return;
    }
    // With neither kind of song the result is an empty list, still passed through finish under the
    // new generation.
    if (!song) {
        finish(generation, {});
        return;
    }
    if (const std::optional<QString> &embedded = song->embeddedLyrics(); embedded && !embedded->isEmpty()) {
        finish(generation, LyricLine::parse(*embedded));
        return;
    }
    if (song->id().startsWith(NavidromeSongId::prefix)) {
        // The Navidrome service keeps no receiver: the loader's own lifetime guards the answer.
        QPointer<LyricsLoader> self(this);
        // The song is copied into the callback because the reference may be gone when the server
        // answers. An empty or absent answer falls back to the import store under the same
        // generation.
        m_sources.navidrome(*song, [self, generation, song = *song](const std::optional<QString> &text) {
            if (!self)
                return;
            if (text && !text->isEmpty())
                self->finish(generation, LyricLine::parse(*text));
            else
                self->loadFromImportStore(generation, song);
        });
        return;
    }
    if (const std::optional<QString> file = musicFolderFile(*song)) {
        loadFromMusicFolder(generation, *file);
        return;
    }
    loadFromImportStore(generation, *song);
}

std::optional<QString> LyricsLoader::musicFolderFile(const Song &song) const
{
    if (m_sources.musicFolder.isEmpty() || !m_sources.musicFolderLyrics || !song.assetURL()
        || !song.assetURL()->isLocalFile())
        return std::nullopt;
    const QString path = QDir::cleanPath(song.assetURL()->toLocalFile());
    // The trailing slash keeps a sibling such as /music2/a.flac from counting as inside /music.
    const QString folder = QDir::cleanPath(m_sources.musicFolder) + QLatin1Char('/');
    return path.startsWith(folder) ? std::optional<QString>(path) : std::nullopt;
}

void LyricsLoader::loadFromMusicFolder(quint64 generation, const QString &audioPath)
{
    m_sources.musicFolderLyrics(audioPath, this, [this, generation](const std::optional<QString> &text) {
        // A missing file gives an empty list; this path has no import-store fallback.
        finish(generation, text ? LyricLine::parse(*text) : QList<LyricLine>());
    });
}

void LyricsLoader::loadFromImportStore(quint64 generation, const Song &song)
{
    const std::optional<QString> text = m_sources.importStore(song);
    finish(generation, text ? LyricLine::parse(*text) : QList<LyricLine>());
}

void LyricsLoader::finish(quint64 generation, const QList<LyricLine> &lines)
{
    if (generation == m_generation)
        emit loaded(lines);
}
