#pragma once

#include "models/Song.h"
#include "models/WebDAVConfig.h"
#include "models/WebDAVFile.h"

#include <QString>

#include <optional>

// The ids of WebDAV songs: "webdav_" + the server's id text + "_" + the file's server path with
// everything but letters, marks and digits percent-encoded (so "_" in the path is "%5F", and the
// second "_" of an id ends the server part). The same server and path always give the same id.
class WebDAVSongIds
{
public:
    // "webdav_" + the server's id text: the album id of all its songs and the prefix of their ids.
    static QString serverPrefix(const WebDAVConfig &config);
    static QString songId(const WebDAVConfig &config, const QString &filePath);
    static bool belongsTo(const QString &songId, const WebDAVConfig &config);
    // The second "_"-separated piece; nothing with fewer than two pieces.
    static std::optional<QString> configId(const QString &songId);
    // The text after the server part, percent-decoded (kept as it is when that fails); nothing
    // when the id has no server part.
    static std::optional<QString> filePath(const QString &songId);
    // The name without its last extension (a leading "." is no extension).
    static QString titleOf(const QString &fileName);
    // The playable address of a file on the server, with the credentials in it; logged with the
    // password hidden. Nothing when the server address does not parse.
    static std::optional<QUrl> songAddress(const WebDAVConfig &config, const QString &filePath,
                                           const QString &password);
    // The song a scan makes of one audio file. Writes no log line: a scan makes tens of thousands.
    // Any thread.
    static Song songFor(const WebDAVConfig &config, const WebDAVFile &file, const QString &password,
                        const QDateTime &now);

    // songFor() for the files of one server, with what the server gives every song worked out once
    // (and its texts shared by all of them). A value; any thread.
    class ServerSongMaker
    {
    public:
        ServerSongMaker(WebDAVConfig config, QString password, QDateTime now);
        Song operator()(const WebDAVFile &file) const;

    private:
        WebDAVConfig m_config;
        QString m_password;
        QDateTime m_now;
        QString m_prefix;
        QString m_artist;
    };
};
