/*
 * Fetches lyrics for the current song and emits them as parsed lines through loaded. load tries
 * the sources in a fixed order: an online song goes to the online source. Otherwise it tries
 * embedded lyrics, then the Navidrome source for ids with its prefix, then the import store. A
 * Navidrome answer that is empty falls back to the import store. Every load takes a new generation
 * number, and finish drops any answer stamped with an older one, so a slow reply for an earlier
 * song cannot replace the current lines. The sources are callables given to the constructor, and
 * sharedSources binds them to the shared services.
 */
#include "viewmodels/LyricsLoader.h"

#include "services/import/LocalMusicImportService.h"
#include "services/navidrome/NavidromeService.h"
#include "services/navidrome/NavidromeSongId.h"
#include "services/online/OnlineMusicService.h"

#include <QPointer>

LyricsLoader::LyricsLoader(Sources sources, QObject *parent)
    : QObject(parent)
    , m_sources(std::move(sources))
{
}

// Each callable only forwards to a service's shared instance. The constructor accepts any Sources,
// so this set is just one possible wiring.
LyricsLoader::Sources LyricsLoader::sharedSources()
{
    return Sources{
        [](const OnlineSong &song, QObject *receiver, std::function<void(const QList<LyricLine> &)> done) {
            OnlineMusicService::shared().getLyrics(song, receiver, std::move(done));
        },
        [](const Song &song, std::function<void(const std::optional<QString> &)> done) {
            NavidromeService::shared().lyrics(song, std::move(done));
        },
        [](const Song &song) { return LocalMusicImportService::shared().getLyrics(song); },
    };
}

void LyricsLoader::load(const std::optional<Song> &song, const std::optional<OnlineSong> &onlineSong)
{
    // The number is taken before any branch, so synchronous answers below are stamped too. Any
    // answer still in flight from an earlier call now fails finish's check. The first load gets
    // generation 1.
    const quint64 generation = ++m_generation;
    // An online song wins even when a library song is also given. The loader itself is passed as
    // the receiver.
    if (onlineSong) {
        m_sources.online(*onlineSong, this,
                         [this, generation](const QList<LyricLine> &lines) { finish(generation, lines); });
        return;
    }
    if (!song) {
        // With no song, an empty list is emitted. Because its generation is current, this clears
        // the previous song's lines.
        finish(generation, {});
        return;
    }
    // Embedded text that is present but empty counts as none and falls through to the other
    // sources.
    if (const std::optional<QString> &embedded = song->embeddedLyrics(); embedded && !embedded->isEmpty()) {
        finish(generation, LyricLine::parse(*embedded));
        return;
    }
    if (song->id().startsWith(NavidromeSongId::prefix)) {
        // The Navidrome service keeps no receiver: the loader's own lifetime guards the answer.
        QPointer<LyricsLoader> self(this);
        // The song is copied into the lambda because the caller's optional may be gone when the
        // answer arrives.
        m_sources.navidrome(*song, [self, generation, song = *song](const std::optional<QString> &text) {
            if (!self)
                return;
            // Both a missing and an empty Navidrome answer fall back to the import store under the
            // same generation.
            if (text && !text->isEmpty())
                self->finish(generation, LyricLine::parse(*text));
            else
                self->loadFromImportStore(generation, song);
        });
        return;
    }
    loadFromImportStore(generation, *song);
}

void LyricsLoader::loadFromImportStore(quint64 generation, const Song &song)
{
    // The import store answers synchronously. No text becomes an empty list, so loaded is still
    // emitted.
    const std::optional<QString> text = m_sources.importStore(song);
    finish(generation, text ? LyricLine::parse(*text) : QList<LyricLine>());
}

void LyricsLoader::finish(quint64 generation, const QList<LyricLine> &lines)
{
    // Example: load A takes generation 1, then load B takes 2. A's late answer carries 1, which is
    // not 2, so it is dropped. B's answer is emitted.
    if (generation == m_generation)
        emit loaded(lines);
}
