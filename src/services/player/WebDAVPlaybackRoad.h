#pragma once

#include "services/tags/StreamTagReader.h"

#include <QHash>
#include <QObject>
#include <QUrl>

class AudioPlayerService;
class WebDAVService;
class WebDAVStreamingService;

// The player's road for WebDAV songs (addresses that carry a user and a password).
//
// A file in the download cache plays as a local file (through the equalizer while it is on) and,
// when the song has no lyrics yet, its tags are read. Otherwise the file streams from its one
// download, which fills the cache while the decoder reads it; when that download completes the
// cached copy's tags are read. Tags reach only the song whose file was read: the current song when
// it still is that song, else only that song's entry in the WebDAV song list. Whenever the current
// song changes, the downloads of songs left behind are ended (see
// WebDAVStreamingService::keepDownloadsFor).
//
// Main thread only.
class WebDAVPlaybackRoad : public QObject
{
    Q_OBJECT

public:
    WebDAVPlaybackRoad(AudioPlayerService &player, WebDAVStreamingService &streaming, WebDAVService &webdav,
                       QObject *parent = nullptr);

    // The player's hook: called after the song was made current. A song without its address
    // (its server's password could not be read at start) has the password read again first.
    void playWebDAVSong(const Song &song);
    void playWebDAVURL(const QUrl &address);

private:
    void onDownloadCompleted(const QUrl &address, const QString &cachePath);
    void onTagsRead(const QString &songId, const StreamTags &tags);

    AudioPlayerService &m_player;
    WebDAVStreamingService &m_streaming;
    WebDAVService &m_webdav;
    StreamTagReader m_tagReader;
    // The song each running download plays for, by cache file name.
    QHash<QString, QString> m_downloadSongs;
};
