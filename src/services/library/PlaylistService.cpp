/*
 * Keeps all playlists in m_playlists and stores them as one compact JSON array under
 * userDefaultsKey in DefaultsStore. An edit of one entry goes through changeEntry, which changes
 * the entry, drops the favourites caches and emits. finishChange then stamps updatedAt, may emit
 * once more, and saves. Whole-list changes go through setPlaylists followed by savePlaylists.
 * Construction loads the stored list, falling back to the last good copy and setting unreadable
 * values aside, then makes sure both favourites playlists exist. Local playlists hold song ids,
 * resolved against the library's songs and then the imported ones; online playlists hold
 * OnlineSong values.
 */
#include "services/library/PlaylistService.h"

#include "models/JsonArrayCoding.h"
#include "platform/DefaultsStore.h"
#include "platform/LogCategories.h"
#include "platform/SharedInstance.h"
#include "platform/UserNotices.h"
#include "services/import/LocalMusicImportService.h"
#include "services/library/PlaylistCover.h"

#include <QDebug>
#include <QHash>
#include <QJsonDocument>

using namespace Qt::Literals::StringLiterals;

namespace {

// For each id, the first song with that id in the first source that has one. Each source is read
// once into an index, so the work grows with the sizes of the lists, not with their product.
QList<Song> resolveSongIds(const QStringList &ids, const QList<const QList<Song> *> &sourcesInOrder)
{
    QHash<QString, const Song *> firstById;
    // Reserving room for all sources together avoids rehashing while the index is filled.
    qsizetype candidates = 0;
    for (const QList<Song> *source : sourcesInOrder)
        candidates += source->size();
    firstById.reserve(candidates);
    // Walking everything backwards and overwriting leaves the first occurrence in the index.
    for (auto source = sourcesInOrder.crbegin(); source != sourcesInOrder.crend(); ++source) {
        // Example: sources [x from the library, y] and [x from imports, z]. The backward walk
        // inserts z, imported x and y, then library x, which overwrites, so x resolves to the
        // library song.
        for (auto song = (*source)->crbegin(); song != (*source)->crend(); ++song)
            firstById.insert(song->id(), &*song);
    }
    QList<Song> songs;
    songs.reserve(ids.size());
    // The result follows the order of the ids. Ids found in no source are dropped, and an id
    // listed twice yields its song twice.
    for (const QString &id : ids) {
        if (const Song *song = firstById.value(id))
            songs.append(*song);
    }
    return songs;
}

template <typename T>
QSet<T> setOf(const QList<T> &list)
{
    return QSet<T>(list.cbegin(), list.cend());
}

// Appends, in order, each addition that is neither in the list nor earlier among the additions.
// True when anything was appended.
template <typename T>
bool appendMissing(QList<T> &list, const QList<T> &additions)
{
    // Example: list [a, b] with additions [b, c, c, d] gives [a, b, c, d] and true. Additions that
    // are all present already give false and leave the list as it was.
    QSet<T> present = setOf(list);
    const qsizetype sizeBefore = list.size();
    for (const T &item : additions) {
        if (!present.contains(item)) {
            present.insert(item);
            list.append(item);
        }
    }
    return list.size() != sizeBefore;
}

// The list in a stored value, or why it does not read.
JsonResult<QList<Playlist>> decodedPlaylists(const QVariant &stored)
{
    // A value of another type fails before parsing, which lets loadPlaylists tell it apart from
    // broken JSON.
    if (stored.typeId() != QMetaType::QByteArray)
        return JsonResult<QList<Playlist>>::failure(u"the stored value is not bytes"_s);
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(stored.toByteArray(), &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return JsonResult<QList<Playlist>>::failure(parseError.errorString());
    if (!document.isArray())
        return JsonResult<QList<Playlist>>::failure(u"the stored value is not a JSON array"_s);
    return decodeJsonArray(document.array(), [](const QJsonValue &json) { return Playlist::fromJson(json); });
}

} // namespace

PlaylistService::PlaylistService(DefaultsStore &defaults, const SongSource &importedSongs, Clock clock,
                                 QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_importedSongs(importedSongs)
    , m_clock(std::move(clock))
{
    // Loading comes first so the favourites check sees the stored list; that check may then add
    // and save the favourites playlists.
    loadPlaylists();
    ensureFavoritesPlaylistExists();
}

PlaylistService &PlaylistService::shared()
{
    return SharedInstance<PlaylistService>::current();
}

std::optional<Playlist> PlaylistService::favoritesPlaylist() const
{
    const qsizetype index = indexOf(favoritesPlaylistId);
    return index < 0 ? std::nullopt : std::optional(m_playlists.at(index));
}

std::optional<Playlist> PlaylistService::favoritesOnlinePlaylist() const
{
    const qsizetype index = indexOf(favoritesOnlinePlaylistId);
    return index < 0 ? std::nullopt : std::optional(m_playlists.at(index));
}

bool PlaylistService::isFavorite(const Song &song) const
{
    // The set is built on the first query after any change, and changeEntry and setPlaylists drop
    // it. Without a favourites playlist the set is empty and every song reads as not a favourite.
    if (!m_favoriteSongIds)
        m_favoriteSongIds = setOf(favoritesPlaylist().value_or(Playlist()).songIds());
    return m_favoriteSongIds->contains(song.id());
}

bool PlaylistService::isFavorite(const OnlineSong &song) const
{
    if (!m_favoriteOnlineSongs)
        m_favoriteOnlineSongs = setOf(favoritesOnlinePlaylist().value_or(Playlist()).onlineSongs());
    return m_favoriteOnlineSongs->contains(song);
}

void PlaylistService::toggleFavorite(const Song &song)
{
    const std::optional<Playlist> favorites = favoritesPlaylist();
    if (!favorites)
        return;
    // The copy from favoritesPlaylist carries the stored id and type, which addSong and removeSong
    // look up again.
    if (isFavorite(song))
        removeSong(song, *favorites);
    else
        addSong(song, *favorites);
}

void PlaylistService::toggleFavorite(const OnlineSong &song)
{
    const std::optional<Playlist> favorites = favoritesOnlinePlaylist();
    if (!favorites)
        return;
    if (isFavorite(song))
        removeOnlineSong(song, *favorites);
    else
        addOnlineSong(song, *favorites);
}

Playlist PlaylistService::createPlaylist(const QString &name, const QString &description, PlaylistType type)
{
    const QDateTime now = m_clock();
    // The playlist gets a fresh id from Playlist::makeId and is appended after every existing
    // playlist. The copy is swapped in with one setPlaylists, giving one signal and one save.
    Playlist playlist(Playlist::makeId(), name, description, type, std::nullopt, std::nullopt, now, now, {}, {});
    QList<Playlist> playlists = m_playlists;
    playlists.append(playlist);
    setPlaylists(std::move(playlists));
    savePlaylists();
    return playlist;
}

void PlaylistService::updatePlaylist(const Playlist &playlist)
{
    // The given value replaces the stored entry whole and only updatedAt is set anew. An unknown
    // id changes nothing and saves nothing.
    const qsizetype index = indexOf(playlist.id());
    if (index < 0)
        return;
    changeEntry(index, [&](Playlist &entry) {
        entry = playlist;
        entry.setUpdatedAt(m_clock());
    });
    savePlaylists();
}

void PlaylistService::deletePlaylist(const Playlist &playlist)
{
    QList<Playlist> playlists = m_playlists;
    // Every entry with that id is removed. An unknown id still sends playlistsChanged and saves
    // the unchanged list.
    playlists.removeIf([&](const Playlist &entry) { return entry.id() == playlist.id(); });
    setPlaylists(std::move(playlists));
    savePlaylists();
}

void PlaylistService::renamePlaylist(const Playlist &playlist, const QString &name)
{
    changeStoredPlaylist(playlist, [&](Playlist &entry) { entry.setName(name); }, true);
}

void PlaylistService::setCoverImage(const QImage &image, const Playlist &playlist)
{
    // This check comes before encoding, so no JPEG is made for a playlist that is not stored. A
    // failed encoding leaves the old cover in place.
    if (indexOf(playlist.id()) < 0)
        return;
    const std::optional<QByteArray> cover = PlaylistCover::makeCoverData(image);
    if (!cover)
        return;
    changeStoredPlaylist(playlist, [&](Playlist &entry) { entry.setCoverImageData(cover); }, true);
}

void PlaylistService::removeCoverImage(const Playlist &playlist)
{
    changeStoredPlaylist(playlist, [](Playlist &entry) { entry.setCoverImageData(std::nullopt); }, true);
}

void PlaylistService::addSong(const Song &song, const Playlist &playlist)
{
    const qsizetype index = indexOf(playlist.id());
    // The type is read from the given value, and duplicates are refused, so adding the same id
    // twice changes nothing and sends no signal.
    if (playlist.type() != PlaylistType::local || index < 0 || m_playlists.at(index).songIds().contains(song.id()))
        return;
    changeEntry(index, [&](Playlist &entry) { entry.setSongIds(QStringList(entry.songIds()) << song.id()); });
    finishChange(index);

    qCInfo(lcLibrary).noquote() << u"✅ 添加歌曲到歌单:"_s;
    qCInfo(lcLibrary).noquote() << u"  - 歌曲: "_s + song.title();
    qCInfo(lcLibrary).noquote() << u"  - 歌曲ID: "_s + song.id();
    qCInfo(lcLibrary).noquote() << u"  - 歌单: "_s + playlist.name();
    qCInfo(lcLibrary).noquote() << u"  - 当前歌单歌曲数: "_s + QString::number(m_playlists.at(index).songIds().size());
}

void PlaylistService::addSongs(const QList<Song> &songs, const Playlist &playlist)
{
    const qsizetype index = indexOf(playlist.id());
    if (playlist.type() != PlaylistType::local || index < 0)
        return;
    QStringList additions;
    for (const Song &song : songs)
        additions.append(song.id());
    // Duplicate ids among the songs count once, in their first position.
    QStringList ids = m_playlists.at(index).songIds();
    // All new ids arrive in one change: a signal per song would re-run every binding on the list
    // once per song while the window waits.
    if (appendMissing(ids, additions))
        changeEntry(index, [&](Playlist &entry) { entry.setSongIds(ids); });
    // This runs even when nothing was appended, so for a known local playlist updatedAt is stamped
    // and the list is saved in every case.
    finishChange(index);
}

void PlaylistService::removeSong(const Song &song, const Playlist &playlist)
{
    removeSongById(song.id(), playlist);
}

void PlaylistService::removeSongById(const QString &songId, const Playlist &playlist)
{
    changeStoredPlaylist(playlist, [&](Playlist &entry) {
        QStringList ids = entry.songIds();
        // removeAll removes every occurrence. An id that is not in the playlist still stamps
        // updatedAt and saves.
        ids.removeAll(songId);
        entry.setSongIds(std::move(ids));
    });
}

void PlaylistService::removeSongsByIds(const QSet<QString> &songIds, const Playlist &playlist)
{
    changeStoredPlaylist(playlist, [&](Playlist &entry) {
        QStringList ids = entry.songIds();
        ids.removeIf([&](const QString &id) { return songIds.contains(id); });
        entry.setSongIds(std::move(ids));
    });
}

void PlaylistService::addOnlineSong(const OnlineSong &song, const Playlist &playlist)
{
    const qsizetype index = indexOf(playlist.id());
    if (playlist.type() != PlaylistType::online || index < 0 || m_playlists.at(index).onlineSongs().contains(song))
        return;
    changeEntry(index, [&](Playlist &entry) { entry.setOnlineSongs(QList<OnlineSong>(entry.onlineSongs()) << song); });
    finishChange(index);
}

void PlaylistService::addOnlineSongs(const QList<OnlineSong> &songs, const Playlist &playlist)
{
    const qsizetype index = indexOf(playlist.id());
    if (playlist.type() != PlaylistType::online || index < 0)
        return;
    QList<OnlineSong> entries = m_playlists.at(index).onlineSongs();
    if (appendMissing(entries, songs))
        changeEntry(index, [&](Playlist &entry) { entry.setOnlineSongs(entries); });
    finishChange(index);
}

void PlaylistService::removeOnlineSong(const OnlineSong &song, const Playlist &playlist)
{
    changeStoredPlaylist(playlist, [&](Playlist &entry) {
        QList<OnlineSong> songs = entry.onlineSongs();
        songs.removeAll(song);
        entry.setOnlineSongs(std::move(songs));
    });
}

void PlaylistService::removeOnlineSongs(const QList<OnlineSong> &songs, const Playlist &playlist)
{
    // Only ids are compared here, so a stored online song is removed whenever its id matches,
    // whatever its other fields hold. removeEqualOnlineSongs compares whole values instead.
    QSet<QString> ids;
    for (const OnlineSong &song : songs)
        ids.insert(song.id());
    changeStoredPlaylist(playlist, [&](Playlist &entry) {
        QList<OnlineSong> kept = entry.onlineSongs();
        kept.removeIf([&](const OnlineSong &song) { return ids.contains(song.id()); });
        entry.setOnlineSongs(std::move(kept));
    });
}

void PlaylistService::removeEqualOnlineSongs(const QSet<OnlineSong> &songs, const Playlist &playlist)
{
    changeStoredPlaylist(playlist, [&](Playlist &entry) {
        QList<OnlineSong> kept = entry.onlineSongs();
        kept.removeIf([&](const OnlineSong &song) { return songs.contains(song); });
        entry.setOnlineSongs(std::move(kept));
    });
}

QList<Song> PlaylistService::getSongs(const Playlist &playlist, const QList<Song> &allSongs) const
{
    // Only local playlists hold song ids; an online playlist gives an empty list.
    if (playlist.type() != PlaylistType::local)
        return {};
    return resolveSongIds(playlist.songIds(), {&allSongs});
}

QList<Song> PlaylistService::getSongs(const Playlist &playlist, const SongSource &library) const
{
    if (playlist.type() != PlaylistType::local)
        return {};
    // songs() returns lists by value, so holding them in locals keeps the pointers that
    // resolveSongIds stores valid for the whole call. The library is searched first, so its song
    // wins when an imported song has the same id.
    const QList<Song> librarySongs = library.songs();
    const QList<Song> importedSongs = m_importedSongs.songs();
    return resolveSongIds(playlist.songIds(), {&librarySongs, &importedSongs});
}

bool PlaylistService::isSongInPlaylist(const Song &song, const Playlist &playlist) const
{
    // This reads the given value, not the stored entry, so a stale copy answers for its own
    // contents.
    return playlist.songIds().contains(song.id());
}

bool PlaylistService::isOnlineSongInPlaylist(const OnlineSong &song, const Playlist &playlist) const
{
    return playlist.onlineSongs().contains(song);
}

void PlaylistService::loadPlaylists()
{
    const QVariant stored = m_defaults.value(userDefaultsKey);
    // An absent value with no last good copy is a first start: the list stays empty and the
    // favourites step fills it.
    if (!stored.isValid()) {
        // Every save since the first start held the list: a store without it while the last good
        // save holds one lost it (a file cut down by hand, or written by a store that never read
        // it), and is treated as a damaged list.
        if (m_defaults.lastGoodValue(userDefaultsKey))
            restoreFromLastGoodCopy();
        return;
    }
    JsonResult<QList<Playlist>> decoded = decodedPlaylists(stored);
    if (decoded.ok()) {
        // A readable value is taken as it is, without being saved back.
        setPlaylists(std::move(decoded.value()));
        return;
    }
    // A value of another type is no list at all: it is kept aside without a word.
    if (stored.typeId() == QMetaType::QByteArray)
        qCInfo(lcLibrary).noquote() << u"Failed to load playlists: "_s + decoded.error();
    keepStoredValueAside(stored);
    restoreFromLastGoodCopy();
}

// A few damaged bytes in the file rarely reach the copy of the last good save beside it, which
// then still holds the user's playlists.
void PlaylistService::restoreFromLastGoodCopy()
{
    const std::optional<QVariant> copy = m_defaults.lastGoodValue(userDefaultsKey);
    // Having no copy at all is turned into a failure, so the same path posts the notice.
    JsonResult<QList<Playlist>> decoded = copy ? decodedPlaylists(*copy)
                                               : JsonResult<QList<Playlist>>::failure(QString());
    if (decoded.ok()) {
        setPlaylists(std::move(decoded.value()));
        // Saving at once puts the restored list back under the key, replacing the damaged value.
        savePlaylists();
        UserNotices::shared().post(noticeTopic(), u"歌单数据已损坏，已从上次成功保存的副本恢复"_s);
        return;
    }
    // The list starts anew; that must not become the last good save too.
    m_defaults.keepLastGoodCopy();
    UserNotices::shared().post(noticeTopic(), u"歌单数据已损坏且无法恢复"_s);
}

void PlaylistService::keepStoredValueAside(const QVariant &stored)
{
    // The favourites step saves right after loading; the unreadable value must survive that.
    const QString base = userDefaultsKey + u".unreadable."_s + m_clock().toUTC().toString(u"yyyyMMddTHHmmss"_s);
    // Two values set aside in the same second do not overwrite each other: the key gains -2, -3
    // and so on until it is free.
    QString key = base;
    for (int attempt = 2; m_defaults.contains(key); ++attempt)
        key = base + u"-"_s + QString::number(attempt);
    m_defaults.setValue(key, stored);
    qCInfo(lcLibrary).noquote() << u"⚠️ Unreadable playlists kept aside under \"%1\""_s.arg(key);
}

void PlaylistService::ensureFavoritesPlaylistExists()
{
    if (indexOf(favoritesPlaylistId) < 0) {
        const QDateTime now = m_clock();
        QList<Playlist> playlists = m_playlists;
        // The local favourites go to position 0. The online ones go to position 1, which is in
        // range because the first step has made sure a playlist exists. Each insert is saved on
        // its own.
        playlists.insert(0, Playlist(favoritesPlaylistId, u"我喜欢的音乐"_s, u"收藏喜欢的歌曲"_s, PlaylistType::local,
                                     std::nullopt, std::nullopt, now, now, {}, {}));
        setPlaylists(std::move(playlists));
        savePlaylists();
    }
    if (indexOf(favoritesOnlinePlaylistId) < 0) {
        const QDateTime now = m_clock();
        QList<Playlist> playlists = m_playlists;
        playlists.insert(1, Playlist(favoritesOnlinePlaylistId, u"我喜欢的音乐(在线)"_s, u"收藏喜欢的在线歌曲"_s,
                                     PlaylistType::online, std::nullopt, std::nullopt, now, now, {}, {}));
        setPlaylists(std::move(playlists));
        savePlaylists();
    }
}

void PlaylistService::savePlaylists()
{
    const auto json = encodeJsonArray(m_playlists, [](const Playlist &playlist) { return playlist.toJson(); });
    // When encoding fails, the stored value stays as it was last saved, while the list in memory
    // still holds the change.
    if (!json.ok()) {
        qCInfo(lcLibrary).noquote() << u"Failed to save playlists: "_s + json.error();
        return;
    }
    m_defaults.setValue(userDefaultsKey, QJsonDocument(json.value()).toJson(QJsonDocument::Compact));
}

qsizetype PlaylistService::indexOf(const QString &playlistId) const
{
    // A linear search that returns the first match, or -1 for an unknown id.
    for (qsizetype index = 0; index < m_playlists.size(); ++index) {
        if (m_playlists.at(index).id() == playlistId)
            return index;
    }
    return -1;
}

template <typename Change>
void PlaylistService::changeEntry(qsizetype index, Change change)
{
    // index must be valid; every caller gets it from indexOf and checks it first. Both favourites
    // caches are dropped because the changed entry may be a favourites playlist.
    change(m_playlists[index]);
    m_favoriteSongIds.reset();
    m_favoriteOnlineSongs.reset();
    emit playlistsChanged();
}

template <typename Change>
void PlaylistService::changeStoredPlaylist(const Playlist &playlist, Change change, bool announceAgain)
{
    const qsizetype index = indexOf(playlist.id());
    // An unknown id is a no-op: no signal, no timestamp and no save.
    if (index < 0)
        return;
    changeEntry(index, change);
    finishChange(index, announceAgain);
}

void PlaylistService::finishChange(qsizetype index, bool announceAgain)
{
    // The stamp goes through changeEntry, so an edit made with changeEntry and then finishChange
    // sends playlistsChanged twice, or three times with announceAgain.
    changeEntry(index, [this](Playlist &entry) { entry.setUpdatedAt(m_clock()); });
    if (announceAgain)
        emit playlistsChanged();
    savePlaylists();
}

void PlaylistService::setPlaylists(QList<Playlist> playlists)
{
    // The list is taken by value and moved in, so callers build a copy and hand it over in one
    // step that sends one signal.
    m_playlists = std::move(playlists);
    m_favoriteSongIds.reset();
    m_favoriteOnlineSongs.reset();
    emit playlistsChanged();
}
