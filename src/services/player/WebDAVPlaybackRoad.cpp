/*
 * Plays WebDAV songs from the download cache when a copy exists, else as a stream that fills that
 * cache, and returns tags read from the cached file to the song they belong to. playWebDAVSong()
 * first makes sure the song has an address, playWebDAVURL() chooses cache or stream and records in
 * m_downloadSongs which song a download plays for, and onDownloadCompleted() and onTagsRead()
 * complete that path. Changes of the player's current song tell the streaming service which
 * download to keep.
 */
#include "services/player/WebDAVPlaybackRoad.h"

#include "platform/LogCategories.h"
#include "services/player/AudioPlayerService.h"
#include "services/webdav/WebDAVService.h"
#include "services/webdav/WebDAVStreamingService.h"

#include <QDebug>
#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

WebDAVPlaybackRoad::WebDAVPlaybackRoad(AudioPlayerService &player, WebDAVStreamingService &streaming,
                                       WebDAVService &webdav, QObject *parent)
    : QObject(parent)
    , m_player(player)
    , m_streaming(streaming)
    , m_webdav(webdav)
{
    connect(&m_streaming, &WebDAVStreamingService::downloadCompleted, this, &WebDAVPlaybackRoad::onDownloadCompleted);
    // A failed download drops its entry, keyed by the same cache file name playWebDAVURL() stored,
    // so no tags are read for it.
    connect(&m_streaming, &WebDAVStreamingService::downloadFailed, this,
            [this](const QUrl &address, const QString &) { m_downloadSongs.remove(WebDAVCache::fileName(address)); });
    connect(&m_tagReader, &StreamTagReader::tagsRead, this, &WebDAVPlaybackRoad::onTagsRead);
    // The downloads of songs the user left make way for the song now current.
    connect(&m_player, &AudioPlayerService::currentSongChanged, this, [this] {
        const std::optional<Song> &current = m_player.currentSong();
        // Only an address with both a user name and a password counts as WebDAV; any other current
        // song, or none, keeps no download.
        const bool webDAV = current && current->assetURL() && !current->assetURL()->userName().isEmpty()
            && !current->assetURL()->password().isEmpty();
        m_streaming.keepDownloadsFor(webDAV ? current->assetURL() : std::nullopt);
    });
}

void WebDAVPlaybackRoad::playWebDAVSong(const Song &song)
{
    if (song.assetURL()) {
        playWebDAVURL(*song.assetURL());
        return;
    }
    // The keychain may have been unlocked since: the tap is the moment to ask it again.
    m_webdav.refreshMissingSongURLs();
    const std::optional<Song> entry = m_webdav.song(song.id());
    // Still no address after the refresh means the password could not be read; the error is shown
    // and nothing plays.
    if (!entry || !entry->assetURL()) {
        qCInfo(lcPlayer).noquote() << u"❌ WebDAV: 无法读取服务器密码"_s;
        m_player.setPlayError(u"无法读取服务器密码，请解锁系统钥匙串"_s);
        return;
    }
    // The refreshed entry replaces the tapped song as current and in the queue, so later moves
    // through the queue find the song with its address.
    m_player.setCurrentSong(*entry);
    if (m_player.queue().contains(song)) {
        QList<Song> queue = m_player.queue();
        // contains() and indexOf() use Song's equality, so the first queue entry equal to the
        // tapped song is replaced.
        queue[queue.indexOf(song)] = *entry;
        m_player.setQueue(queue);
    }
    playWebDAVURL(*entry->assetURL());
}

void WebDAVPlaybackRoad::playWebDAVURL(const QUrl &address)
{
    qCInfo(lcPlayer).noquote() << u"🌐 WebDAV: 开始流式播放..."_s;
    m_player.setIsLoading(true);
    m_player.setPlayError(std::nullopt);
    const std::optional<Song> &current = m_player.currentSong();
    // Tags are only wanted when the address belongs to the current song; an empty id skips the tag
    // read and marks a download as playing for no song.
    const QString songId = current && current->assetURL() == address ? current->id() : QString();

    if (const std::optional<QString> cached = m_streaming.cache().cachedFile(address)) {
        qCInfo(lcPlayer).noquote() << u"📁 WebDAV: 使用本地缓存 - "_s + QFileInfo(*cached).fileName();
        m_player.setIsLoading(false);
        m_player.playLocalFile(*cached);
        // A cached file's tags are read only when the current song has no embedded lyrics yet.
        if (!songId.isEmpty() && !m_player.currentSong()->embeddedLyrics())
            m_tagReader.read(*cached, songId);
        return;
    }
    std::optional<WebDAVStreamingService::StreamingAsset> asset = m_streaming.createStreamingAsset(address);
    if (!asset) {
        m_player.setPlayError(u"无法创建流式播放资源"_s);
        m_player.setIsLoading(false);
        return;
    }
    // Recorded before playback starts so onDownloadCompleted() can find the song; an empty id is
    // stored too and skipped there.
    m_downloadSongs.insert(WebDAVCache::fileName(address), songId);
    m_player.setIsLoading(false);
    // The download belongs to the streaming service, not to the item: it goes on filling the
    // cache when the user moves on.
    m_player.playByteStream(AudioPlayerService::ByteStream{std::move(asset->source), nullptr, 0});
    qCInfo(lcPlayer).noquote() << u"▶️ WebDAV: 流式播放已启动"_s;
}

void WebDAVPlaybackRoad::onDownloadCompleted(const QUrl &address, const QString &cachePath)
{
    qCInfo(lcPlayer).noquote() << u"💾 WebDAV: 后台缓存完成 - "_s + QFileInfo(cachePath).fileName();
    // take() removes the entry, so each download's tags are read at most once; an unknown address
    // or empty id reads nothing.
    const QString songId = m_downloadSongs.take(WebDAVCache::fileName(address));
    if (!songId.isEmpty())
        m_tagReader.read(cachePath, songId);
}

void WebDAVPlaybackRoad::onTagsRead(const QString &songId, const StreamTags &tags)
{
    // Ids without the webdav_ prefix are ignored.
    if (!songId.startsWith(u"webdav_"_s))
        return;
    const std::optional<Song> &current = m_player.currentSong();
    // The merged song becomes current, is saved to the WebDAV list and refreshes the now-playing
    // info, in that order.
    if (current && current->id() == songId) {
        const Song merged = tags.appliedTo(*current);
        m_player.setCurrentSong(merged);
        m_webdav.updateSongMetadata(merged);
        m_player.refreshNowPlayingInfo();
        qCInfo(lcPlayer).noquote() << u"🎵 元数据解析完成: "_s + merged.title() + u" - "_s + merged.artist();
        return;
    }
    // The user has moved on: the song's entry in the list takes the tags, the current song not.
    if (const std::optional<Song> entry = m_webdav.song(songId))
        m_webdav.updateSongMetadata(tags.appliedTo(*entry));
}
