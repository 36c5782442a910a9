/*
 * Builds and reads the ids of songs on WebDAV servers and turns server files into Song values. An
 * id is the server prefix, "_" and the percent-encoded file path, and the readers take it apart by
 * its first two "_". songFor builds a one-off ServerSongMaker, which works out the prefix and
 * artist text once and then makes one Song per file.
 */
#include "services/webdav/WebDAVSongIds.h"

#include "platform/AddressRedaction.h"
#include "platform/LogCategories.h"
#include "platform/PercentEncoding.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QString idUnder(const QString &prefix, const QString &filePath)
{
    // Encoding keeps "_" out of the path part, so the server part always ends at the first "_"
    // after the prefix.
    return prefix + u'_' + PercentEncoding::encodeExceptLettersMarksDigits(filePath);
}

} // namespace

QString WebDAVSongIds::serverPrefix(const WebDAVConfig &config)
{
    return u"webdav_"_s + config.idText();
}

QString WebDAVSongIds::songId(const WebDAVConfig &config, const QString &filePath)
{
    return idUnder(serverPrefix(config), filePath);
}

bool WebDAVSongIds::belongsTo(const QString &songId, const WebDAVConfig &config)
{
    return songId.startsWith(serverPrefix(config));
}

std::optional<QString> WebDAVSongIds::configId(const QString &songId)
{
    const QStringList pieces = songId.split(u'_');
    if (pieces.size() < 2)
        return std::nullopt;
    return pieces.at(1);
}

std::optional<QString> WebDAVSongIds::filePath(const QString &songId)
{
    // 7 is the length of "webdav_"; for "webdav_abc_%2Fa" the rest is "abc_%2Fa" and the path part
    // is "%2Fa", decoded to "/a".
    const QString rest = songId.mid(7);
    const qsizetype separator = rest.indexOf(u'_');
    if (separator < 0)
        return std::nullopt;
    return PercentEncoding::decodeOrKeep(rest.mid(separator + 1));
}

QString WebDAVSongIds::titleOf(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(u'.');
    // A dot at index 0 is not taken as an extension: "a.b.flac" gives "a.b", ".hidden" stays
    // whole, and "song" with no dot stays "song".
    return dot > 0 ? fileName.left(dot) : fileName;
}

std::optional<QUrl> WebDAVSongIds::songAddress(const WebDAVConfig &config, const QString &filePath,
                                               const QString &password)
{
    std::optional<QUrl> address = config.buildAuthenticatedURL(filePath, password);
    // Only a built address is logged; a failed build writes nothing.
    if (address)
        qCInfo(lcWebDAV).noquote() << u"🔗 WebDAV URL: "_s + AddressRedaction::forDisplay(*address);
    return address;
}

Song WebDAVSongIds::songFor(const WebDAVConfig &config, const WebDAVFile &file, const QString &password,
                            const QDateTime &now)
{
    return ServerSongMaker(config, password, now)(file);
}

WebDAVSongIds::ServerSongMaker::ServerSongMaker(WebDAVConfig config, QString password, QDateTime now)
    : m_config(std::move(config))
    , m_password(std::move(password))
    , m_now(std::move(now))
    , m_prefix(serverPrefix(m_config))
    , m_artist(u"WebDAV - "_s + m_config.name())
{
}

Song WebDAVSongIds::ServerSongMaker::operator()(const WebDAVFile &file) const
{
    // The prefix doubles as the album id; the address carries the password and is built for every
    // file.
    return Song(Song::Source::WebDAV, idUnder(m_prefix, file.path()),
                titleOf(file.name()), m_artist, m_config.name(), m_prefix, 0, 0, m_now, std::nullopt,
                m_config.buildAuthenticatedURL(file.path(), m_password));
}
