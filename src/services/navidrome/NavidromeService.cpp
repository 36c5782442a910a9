/*
 * Talks to Navidrome servers over the Subsonic API and publishes the outcome as Qt properties.
 * Saved server configs live in the defaults store as one compact JSON array, with each password in
 * the password store under its config's keychain key. connect pings a server and, on success,
 * makes it the current config. loadSongs fetches random songs or search results from the current
 * config and turns them into Song objects with signed cover and stream URLs. lyrics finds a song's
 * server from its id and asks by id, then by artist and title. m_connectRequest and m_songRequest
 * number the requests, so a newer request overtakes the reply of an older one.
 */
#include "services/navidrome/NavidromeService.h"

#include "models/FallbackNames.h"
#include "models/JsonArrayCoding.h"
#include "platform/DefaultsStore.h"
#include "platform/KeychainHelper.h"
#include "platform/LogCategories.h"
#include "platform/SharedInstance.h"
#include "services/navidrome/NavidromeSongId.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>

using namespace Qt::Literals::StringLiterals;

namespace {

// Shown by searchSongs and loadSongs whenever there is no current config or its password cannot be
// read.
QString notConnectedText()
{
    return u"请先连接 Navidrome"_s;
}

// What the user reads for a reply that is not the Subsonic JSON it should be; the decoder's own
// account of the fault (which key) is for tests, not for the screen.
QString undecodableReplyText()
{
    return u"服务器返回的数据格式无法识别"_s;
}

// The reply object and the song list of a random-song or search reply; nothing when it does not decode.
std::optional<std::pair<SubsonicBaseResponse, std::optional<SubsonicSongList>>> decodeSongReply(const QByteArray &body,
                                                                                                bool searchReply)
{
    // searchReply picks the decoder: search3 replies carry their list under searchResult3,
    // random-song replies under randomSongs. Both are reduced to the shared base response so the
    // caller checks status the same way, and the list may be absent.
    if (searchReply) {
        const auto reply = SubsonicReply::decodeSearch3(body);
        if (!reply.ok())
            return std::nullopt;
        return std::pair{SubsonicBaseResponse(reply.value().subsonicResponse), reply.value().subsonicResponse.searchResult3};
    }
    const auto reply = SubsonicReply::decodeRandomSongs(body);
    if (!reply.ok())
        return std::nullopt;
    return std::pair{SubsonicBaseResponse(reply.value().subsonicResponse), reply.value().subsonicResponse.randomSongs};
}

// Used for search queries and lyric lookups alike, so input made only of whitespace counts as
// blank.
QString trimmedText(const QString &text)
{
    return text.trimmed();
}

} // namespace

// Each of the three functions forwards to KeychainHelper with the same key, so the service itself
// never touches the keychain directly.
NavidromeService::PasswordStore NavidromeService::PasswordStore::keychain()
{
    return PasswordStore{
        [](const QString &password, const QString &key) { return KeychainHelper::save(password, key); },
        [](const QString &key) { return KeychainHelper::get(key); },
        [](const QString &key) { return KeychainHelper::remove(key); },
    };
}

// m_transport is built from *m_dependencies.network, so it relies on m_dependencies being
// initialised first. Configs are loaded here, so the list is ready before any call.
NavidromeService::NavidromeService(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_dependencies(std::move(dependencies))
    , m_transport(new SubsonicTransport(*m_dependencies.network, m_dependencies.timeouts, this))
{
    loadConfigs();
}

NavidromeService &NavidromeService::shared()
{
    return SharedInstance<NavidromeService>::current();
}

QVariant NavidromeService::currentConfigValue() const
{
    // An empty QVariant, not an empty config, stands for "no current server" on the QML side.
    return m_currentConfig ? QVariant::fromValue(*m_currentConfig) : QVariant();
}

// Like every setter below, this emits its signal even when the new value equals the old one.
void NavidromeService::setConfigs(QList<NavidromeConfig> configs)
{
    m_configs = std::move(configs);
    emit configsChanged();
}

void NavidromeService::setCurrentConfig(const std::optional<NavidromeConfig> &config)
{
    m_currentConfig = config;
    emit currentConfigChanged();
}

void NavidromeService::setIsConnected(bool value)
{
    m_isConnected = value;
    emit isConnectedChanged();
}

void NavidromeService::setIsTesting(bool value)
{
    m_isTesting = value;
    emit isTestingChanged();
}

void NavidromeService::setIsSearching(bool value)
{
    m_isSearching = value;
    emit isSearchingChanged();
}

void NavidromeService::setError(const std::optional<QString> &error)
{
    m_error = error;
    emit errorChanged();
}

void NavidromeService::setSongs(QList<Song> songs)
{
    m_songs = std::move(songs);
    emit songsChanged();
}

void NavidromeService::loadConfigs()
{
    const QVariant stored = m_dependencies.defaults->value(configsKey);
    // A missing key is a first start: the list stays empty and nothing is kept aside.
    if (!stored.isValid())
        return;
    const QJsonDocument document = QJsonDocument::fromJson(stored.toByteArray());
    // A stored value that is not a byte array, or whose text is not a JSON array, is kept aside
    // whole and the list stays empty.
    if (stored.typeId() != QMetaType::QByteArray || !document.isArray()) {
        keepStoredValueAside(stored);
        return;
    }
    // One record that cannot be read costs that record, not the list; the whole stored value is
    // kept aside so the next save cannot lose it.
    QList<NavidromeConfig> configs;
    bool anyUnreadable = false;
    const QJsonArray array = document.array();
    for (const QJsonValue &element : array) {
        JsonResult<NavidromeConfig> config = NavidromeConfig::fromJson(element);
        if (config.ok())
            configs.append(std::move(config.value()));
        else
            anyUnreadable = true;
    }
    if (anyUnreadable)
        keepStoredValueAside(stored);
    // Runs even when every record failed, which publishes an empty list.
    setConfigs(std::move(configs));
}

void NavidromeService::keepStoredValueAside(const QVariant &stored)
{
    // Key is configsKey + ".unreadable." + the clock's UTC time to the second. If taken, "-2",
    // "-3" and so on are appended, so two faults in the same second each keep their value.
    const QString base = configsKey + u".unreadable."_s
        + m_dependencies.clock().toUTC().toString(u"yyyyMMddTHHmmss"_s);
    QString key = base;
    for (int attempt = 2; m_dependencies.defaults->contains(key); ++attempt)
        key = base + u"-"_s + QString::number(attempt);
    m_dependencies.defaults->setValue(key, stored);
    qCInfo(lcNavidrome).noquote() << u"⚠️ Unreadable Navidrome servers kept aside under \"%1\""_s.arg(key);
}

bool NavidromeService::saveConfigs(const QList<NavidromeConfig> &configs)
{
    const auto encoded = encodeJsonArray(configs, [](const NavidromeConfig &config) { return config.toJson(); });
    // An encoding failure writes nothing, so the stored list stays as it was.
    if (!encoded.ok())
        return false;
    m_dependencies.defaults->setValue(configsKey, QJsonDocument(encoded.value()).toJson(QJsonDocument::Compact));
    // The user is told at once whether the server was kept: this rare save waits for the disk.
    return m_dependencies.defaults->flush();
}

std::optional<NavidromeServiceError> NavidromeService::saveConfig(const NavidromeConfig &config,
                                                                   const QString &password)
{
    // The password is saved first; if that fails, the list is left untouched. If the password
    // saves but the list write fails, the password stays stored.
    if (!m_dependencies.passwords.save(password, config.passwordKeychainKey()))
        return NavidromeServiceError(u"无法保存密码，请确认系统钥匙串可用"_s);
    QList<NavidromeConfig> configs = m_configs;
    // Works on a copy: a config with the same id is replaced in place and keeps its position,
    // while a new id is appended at the end.
    const auto existing = std::find_if(configs.begin(), configs.end(),
                                       [&config](const NavidromeConfig &saved) { return saved.id() == config.id(); });
    if (existing != configs.end())
        *existing = config;
    else
        configs.append(config);
    const bool written = saveConfigs(configs);
    // The in-memory list is updated even when the write failed, so the server shows for this
    // session while the returned error tells the user it was not stored.
    setConfigs(std::move(configs));
    if (!written)
        return NavidromeServiceError(u"无法写入服务器列表，请检查磁盘空间和权限"_s);
    return std::nullopt;
}

void NavidromeService::deleteConfig(const NavidromeConfig &config)
{
    // The deletion goes ahead whatever the password store or saveConfigs report.
    m_dependencies.passwords.remove(config.passwordKeychainKey());
    QList<NavidromeConfig> configs = m_configs;
    configs.removeIf([&config](const NavidromeConfig &saved) { return saved.id() == config.id(); });
    saveConfigs(configs);
    setConfigs(std::move(configs));
    // Deleting the current server also drops the connection state.
    if (m_currentConfig && m_currentConfig->id() == config.id()) {
        setCurrentConfig(std::nullopt);
        setIsConnected(false);
    }
}

void NavidromeService::ping(const NavidromeConfig &config, const QString &password, Completion completion)
{
    // A signing failure is reported synchronously through completion, before any request is made.
    const auto address = m_signer.signedAPIURL(config, password, u"ping.view"_s, {{u"f"_s, u"json"_s}});
    if (const auto *failure = std::get_if<NavidromeServiceError>(&address)) {
        completion(*failure);
        return;
    }
    // The text passed here is what the transport reports when the HTTP request itself fails.
    m_transport->get(std::get<QUrl>(address), u"连接失败"_s,
                     [completion](const NavidromeOutcome<QByteArray> &body) {
                         if (const auto *failure = std::get_if<NavidromeServiceError>(&body)) {
                             completion(*failure);
                             return;
                         }
                         const auto reply = SubsonicReply::decodePing(std::get<QByteArray>(body));
                         if (!reply.ok()) {
                             completion(NavidromeServiceError(undecodableReplyText()));
                             return;
                         }
                         const SubsonicBaseResponse &response = reply.value().subsonicResponse;
                         // ensureOK gives nothing for an ok status, so a nullopt completion means
                         // the server answered properly.
                         completion(SubsonicRequestSigner::ensureOK(response.status, response.error));
                     });
}

void NavidromeService::testConnection(const NavidromeConfig &config, const QString &password, Completion completion)
{
    setIsTesting(true);
    ping(config, password, [this, completion](const std::optional<NavidromeServiceError> &failure) {
        // isTesting is cleared before completion runs, so the callback already sees false. Here
        // completion may be empty, while ping always calls its own.
        setIsTesting(false);
        if (completion)
            completion(failure);
    });
}

void NavidromeService::connect(const NavidromeConfig &config, Completion completion)
{
    const std::optional<QString> password = m_dependencies.passwords.get(config.passwordKeychainKey());
    // A missing password fails without touching the current config, isConnected or error.
    if (!password) {
        if (completion)
            completion(NavidromeServiceError(u"无法获取密码"_s));
        return;
    }
    setError(std::nullopt);
    // disconnect also advances this counter, so a ping reply arriving after disconnect cannot
    // reconnect.
    const quint64 request = ++m_connectRequest;
    ping(config, *password, [this, config, request, completion](const std::optional<NavidromeServiceError> &failure) {
        // A connect overtaken by a newer one reports its own outcome but leaves the state alone.
        if (request == m_connectRequest) {
            if (failure) {
                // A failed connect also clears a server that was connected before it.
                setCurrentConfig(std::nullopt);
                setIsConnected(false);
                setError(failure->message());
            } else {
                setCurrentConfig(config);
                setIsConnected(true);
            }
        }
        if (completion)
            completion(failure);
    });
}

void NavidromeService::disconnect()
{
    ++m_connectRequest;
    setCurrentConfig(std::nullopt);
    setIsConnected(false);
}

void NavidromeService::loadDefaultSongs(int songCount)
{
    // No check for a blank count; songCount goes to the server as given.
    loadSongs(u"getRandomSongs.view"_s, {{u"size"_s, QString::number(songCount)}, {u"f"_s, u"json"_s}},
              u"拉取歌曲失败"_s, false);
}

void NavidromeService::searchSongs(const QString &query, int songCount)
{
    // The connection is checked before the blank-query test, so even clearing results needs a
    // connected server with a readable password.
    if (!m_currentConfig || !m_dependencies.passwords.get(m_currentConfig->passwordKeychainKey())) {
        setError(notConnectedText());
        return;
    }
    const QString trimmed = trimmedText(query);
    // The error is not cleared on this path, only the songs and the searching flag.
    if (trimmed.isEmpty()) {
        // A newer blank search also overtakes a request still in flight.
        ++m_songRequest;
        if (m_isSearching)
            setIsSearching(false);
        setSongs({});
        return;
    }
    loadSongs(u"search3.view"_s,
              {{u"query"_s, trimmed}, {u"songCount"_s, QString::number(songCount)}, {u"f"_s, u"json"_s}},
              u"搜索失败"_s, true);
}

void NavidromeService::loadSongs(const QString &endpoint, const SubsonicRequestSigner::QueryItems &items,
                                 const QString &httpFailureText, bool searchReply)
{
    if (!m_currentConfig) {
        setError(notConnectedText());
        return;
    }
    const NavidromeConfig config = *m_currentConfig;
    const std::optional<QString> password = m_dependencies.passwords.get(config.passwordKeychainKey());
    if (!password) {
        setError(notConnectedText());
        return;
    }
    // Replies to older numbers are dropped, failures included, so isSearching stays true until the
    // newest request finishes.
    const quint64 request = ++m_songRequest;
    setIsSearching(true);
    setError(std::nullopt);

    // Also guarded by the number, because it runs from the reply callback as well as
    // synchronously.
    auto fail = [this, request](const QString &message) {
        if (request != m_songRequest)
            return;
        setError(message);
        setIsSearching(false);
    };
    const auto address = m_signer.signedAPIURL(config, *password, endpoint, items);
    if (const auto *failure = std::get_if<NavidromeServiceError>(&address)) {
        fail(failure->message());
        return;
    }
    m_transport->get(std::get<QUrl>(address), httpFailureText,
                     [this, request, config, secret = *password, searchReply, fail](const NavidromeOutcome<QByteArray> &body) {
                         if (request != m_songRequest)
                             return;
                         if (const auto *failure = std::get_if<NavidromeServiceError>(&body)) {
                             fail(failure->message());
                             return;
                         }
                         const auto reply = decodeSongReply(std::get<QByteArray>(body), searchReply);
                         if (!reply) {
                             fail(undecodableReplyText());
                             return;
                         }
                         const auto &[status, list] = *reply;
                         if (const auto failure = SubsonicRequestSigner::ensureOK(status.status, status.error)) {
                             fail(failure->message());
                             return;
                         }
                         QList<Song> songs;
                         // A reply without a list or song array still publishes an empty list and
                         // ends the search.
                         if (list && list->song) {
                             songs.reserve(list->song->size());
                             for (const SubsonicSong &song : std::as_const(*list->song))
                                 songs.append(makeSong(song, config, secret));
                         }
                         setSongs(std::move(songs));
                         setIsSearching(false);
                     });
}

Song NavidromeService::makeSong(const SubsonicSong &song, const NavidromeConfig &config, const QString &password) const
{
    // Album key falls back from albumId to the album name to "unknown". For example, with no
    // albumId and album "X", the album id is NavidromeSongId::albumId(config.id(), "X"). A missing
    // duration or track becomes 0.
    const QString albumKey = song.albumId.value_or(song.album.value_or(u"unknown"_s));
    return Song(Song::Source::Navidrome, NavidromeSongId::songId(config.id(), song.id), song.title,
                song.artist.value_or(FallbackNames::artist()), song.album.value_or(FallbackNames::album()),
                NavidromeSongId::albumId(config.id(), albumKey), double(song.duration.value_or(0)),
                song.track.value_or(0), m_dependencies.clock(), m_signer.coverArtURL(config, password, song.coverArt),
                m_signer.streamURL(config, password, song.id));
}

std::optional<NavidromeService::SubsonicContext> NavidromeService::resolveSubsonicContext(const Song &song) const
{
    // Gives nothing unless the id parses, its server is saved, and that server's password can be
    // read.
    const auto parts = NavidromeSongId::parse(song.id());
    if (!parts)
        return std::nullopt;
    const auto config = std::find_if(m_configs.cbegin(), m_configs.cend(),
                                     [&parts](const NavidromeConfig &saved) { return saved.id() == parts->serverId; });
    if (config == m_configs.cend())
        return std::nullopt;
    const std::optional<QString> password = m_dependencies.passwords.get(config->passwordKeychainKey());
    if (!password)
        return std::nullopt;
    return SubsonicContext{*config, parts->songId, *password};
}

void NavidromeService::lyrics(const Song &song, LyricsCompletion completion)
{
    // The server list is read here, on the main thread that owns it.
    const std::optional<SubsonicContext> context = resolveSubsonicContext(song);
    if (!context) {
        completion(std::nullopt);
        return;
    }
    // Artist and title are copied now, so the fallback uses the song as it was when asked. The
    // fallback runs only when the by-id call gives nothing.
    lyricsBySongId(*context, [this, resolved = *context, artist = song.artist(), title = song.title(),
                              completion](const std::optional<QString> &byId) {
        if (byId) {
            completion(byId);
            return;
        }
        lyricsByArtistTitle(resolved.config, resolved.password, artist, title, completion);
    });
}

void NavidromeService::lyricsBySongId(const SubsonicContext &context, LyricsCompletion completion)
{
    requestLyrics(context.config, context.password, u"getLyricsBySongId.view"_s,
                  {{u"id"_s, context.songId}, {u"f"_s, u"json"_s}}, std::move(completion));
}

void NavidromeService::lyricsByArtistTitle(const NavidromeConfig &config, const QString &password,
                                           const QString &artist, const QString &title, LyricsCompletion completion)
{
    const QString trimmedArtist = trimmedText(artist);
    const QString trimmedTitle = trimmedText(title);
    // The lookup is skipped only when both are blank; one blank value is still sent as an empty
    // parameter.
    if (trimmedArtist.isEmpty() && trimmedTitle.isEmpty()) {
        completion(std::nullopt);
        return;
    }
    requestLyrics(config, password, u"getLyrics.view"_s,
                  {{u"artist"_s, trimmedArtist}, {u"title"_s, trimmedTitle}, {u"f"_s, u"json"_s}},
                  std::move(completion));
}

void NavidromeService::requestLyrics(const NavidromeConfig &config, const QString &password, const QString &endpoint,
                                     const SubsonicRequestSigner::QueryItems &items, LyricsCompletion completion)
{
    const auto address = m_signer.signedAPIURL(config, password, endpoint, items);
    // Every failure on this path becomes nullopt with no error shown, which is why the HTTP
    // failure text below is empty.
    if (!std::holds_alternative<QUrl>(address)) {
        completion(std::nullopt);
        return;
    }
    m_transport->get(std::get<QUrl>(address), QString(), [completion](const NavidromeOutcome<QByteArray> &body) {
        if (!std::holds_alternative<QByteArray>(body)) {
            completion(std::nullopt);
            return;
        }
        const auto reply = SubsonicReply::decodeLyrics(std::get<QByteArray>(body));
        if (!reply.ok()) {
            completion(std::nullopt);
            return;
        }
        const SubsonicLyricsEnvelope &response = reply.value().subsonicResponse;
        // A non-ok status from the server counts as "no lyrics", not as an error.
        if (SubsonicRequestSigner::ensureOK(response.status, response.error)) {
            completion(std::nullopt);
            return;
        }
        // The classic shape first; real servers answer the by-id call with structured lyrics.
        if (response.lyrics && response.lyrics->value) {
            completion(response.lyrics->value);
            return;
        }
        // Otherwise the structured list's lrcText is used, or nothing when the reply has neither
        // form.
        completion(response.lyricsList ? response.lyricsList->lrcText() : std::nullopt);
    });
}
