/*
 * Keeps the server records and scanned songs in the defaults store, rebuilding each song's address
 * from the keychain password on load, and runs tests, connections, single scans and sequential
 * all-server scans through WebDAVListing and WebDAVScan. Each published setter stores and emits
 * without comparing, so methods change a copy of a list and assign it once. Song saves are encoded
 * on the pool, and m_songsUnsaved lets the destructor write a pending list itself. A cancel bumps
 * m_scanAllGeneration and stops the active scan, which ends the chain of scanNext calls at its
 * next step.
 */
#include "services/webdav/WebDAVService.h"

#include "models/JsonArrayCoding.h"
#include "models/SongListJson.h"
#include "platform/AddressRedaction.h"
#include "platform/DefaultsStore.h"
#include "platform/KeychainHelper.h"
#include "platform/LogCategories.h"
#include "platform/NetworkErrorText.h"
#include "platform/PoolTask.h"
#include "platform/RequestPolicy.h"
#include "platform/http/HttpSession.h"
#include "platform/SharedInstance.h"
#include "services/webdav/WebDAVListing.h"
#include "services/webdav/WebDAVScan.h"
#include "services/webdav/WebDAVSongIds.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QPromise>
#include <QSet>

#include <algorithm>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString configsKey = u"webdav_configs"_s;
const QString songsKey = u"webdav_songs"_s;

// Reads a stored JSON array of records; elements that do not read are skipped, and *skipped
// says how many. Nothing when the value is no JSON array at all.
template <typename Record, typename Decode>
std::optional<QList<Record>> decodeStoredArray(const QVariant &stored, Decode decode, int *skipped)
{
    // A value of any other stored type counts as unreadable, as does text that fails to parse or
    // parses to something other than an array.
    if (stored.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(stored.toByteArray(), &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    QList<Record> records;
    *skipped = 0;
    for (const QJsonValue &element : document.array()) {
        // Each element is decoded on its own, so one bad record costs only itself: an array of
        // five with one malformed entry yields four records and *skipped = 1.
        auto result = decode(element);
        if (result.ok())
            records.append(std::move(result.value()));
        else
            ++*skipped;
    }
    return records;
}

} // namespace

WebDAVService::Keychain WebDAVService::Keychain::system()
{
    return Keychain{
        [](const QString &password, const QString &key) { return KeychainHelper::save(password, key); },
        [](const QString &key) { return KeychainHelper::get(key); },
        [](const QString &key) { return KeychainHelper::remove(key); },
    };
}

WebDAVService::WebDAVService(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_dependencies(std::move(dependencies))
{
    // The songs' addresses are rebuilt from the server list: it loads first.
    loadConfigs();
    loadCachedSongs();
}

WebDAVService::~WebDAVService()
{
    // At quit the list being worked out would be lost: the store takes it now, however long that takes.
    if (m_songsUnsaved) {
        // Encodes on the main thread; when encoding fails nothing is written and the previously
        // stored list stays.
        if (const std::optional<QByteArray> stored = SongListJson::write(m_webDAVSongs))
            m_dependencies.defaults->setValue(songsKey, *stored);
    }
}

WebDAVService &WebDAVService::shared()
{
    return SharedInstance<WebDAVService>::current();
}

void WebDAVService::setConfigs(const QList<WebDAVConfig> &configs)
{
    m_configs = configs;
    emit configsChanged();
}

void WebDAVService::setCurrentConfig(const std::optional<WebDAVConfig> &config)
{
    m_currentConfig = config;
    emit currentConfigChanged();
}

void WebDAVService::setIsConnected(bool value)
{
    m_isConnected = value;
    emit isConnectedChanged();
}

void WebDAVService::setIsScanning(bool value)
{
    m_isScanning = value;
    emit isScanningChanged();
}

void WebDAVService::setIsTesting(bool value)
{
    m_isTesting = value;
    emit isTestingChanged();
}

void WebDAVService::setWebDAVSongs(const QList<Song> &songs)
{
    m_webDAVSongs = songs;
    emit webDAVSongsChanged();
}

void WebDAVService::setError(const std::optional<QString> &error)
{
    m_error = error;
    emit errorChanged();
}

void WebDAVService::setScanProgress(double value)
{
    m_scanProgress = value;
    emit scanProgressChanged();
}

void WebDAVService::setLastScanDate(const std::optional<QDateTime> &date)
{
    m_lastScanDate = date;
    emit lastScanDateChanged();
}

QVariant WebDAVService::currentConfigValue() const
{
    // An unset server is published as an invalid QVariant rather than a default-constructed
    // config.
    return m_currentConfig ? QVariant::fromValue(*m_currentConfig) : QVariant();
}

void WebDAVService::keepStoredValueAside(const QString &key, const QVariant &stored)
{
    // The aside key is the original key, ".unreadable." and the clock's UTC time to the second.
    const QString base = key + u".unreadable."_s + m_dependencies.clock().toUTC().toString(u"yyyyMMddTHHmmss"_s);
    QString asideKey = base;
    // A second value set aside within the same second gets "-2", a third "-3", so no earlier aside
    // copy is overwritten.
    for (int attempt = 2; m_dependencies.defaults->contains(asideKey); ++attempt)
        asideKey = base + u"-"_s + QString::number(attempt);
    m_dependencies.defaults->setValue(asideKey, stored);
    qCInfo(lcWebDAV).noquote() << u"⚠️ WebDAV: 无法读取的数据已另存为 \"%1\""_s.arg(asideKey);
}

void WebDAVService::loadConfigs()
{
    const QVariant stored = m_dependencies.defaults->value(configsKey);
    if (!stored.isValid())
        return;
    int skipped = 0;
    std::optional<QList<WebDAVConfig>> configs = decodeStoredArray<WebDAVConfig>(
        stored, [](const QJsonValue &json) { return WebDAVConfig::fromJson(json); }, &skipped);
    // A partly readable value is both set aside and loaded: a later saveConfigs writes only the
    // readable records over the key, and the aside copy keeps the skipped ones.
    if (!configs || skipped > 0)
        keepStoredValueAside(configsKey, stored);
    if (!configs)
        return;
    setConfigs(*configs);
    qCInfo(lcWebDAV).noquote() << u"📂 WebDAV: 加载了 %1 个配置"_s.arg(m_configs.size());
}

void WebDAVService::saveConfigs()
{
    const auto json = encodeJsonArray(m_configs, [](const WebDAVConfig &config) { return config.toJson(); });
    // When encoding fails nothing is written, so the key keeps the previously stored list.
    if (json.ok())
        m_dependencies.defaults->setValue(configsKey, QJsonDocument(json.value()).toJson(QJsonDocument::Compact));
}

void WebDAVService::loadCachedSongs()
{
    const QVariant stored = m_dependencies.defaults->value(songsKey);
    if (!stored.isValid())
        return;
    int skipped = 0;
    const std::optional<QList<Song>> decoded = decodeStoredArray<Song>(
        stored, [](const QJsonValue &json) { return Song::fromJson(json); }, &skipped);
    if (!decoded || skipped > 0)
        keepStoredValueAside(songsKey, stored);
    if (!decoded)
        return;
    QList<Song> kept;
    // The song is taken by value so setting its address changes only the copy that goes into kept.
    for (Song song : *decoded) {
        // Songs whose id is not a WebDAV id, names no loaded server, or yields no file path are
        // dropped without being set aside, so the next saveCachedSongs leaves them out of the
        // store.
        if (!song.id().startsWith(u"webdav_"_s))
            continue;
        const std::optional<QString> configId = WebDAVSongIds::configId(song.id());
        if (!configId)
            continue;
        const auto config = std::find_if(m_configs.cbegin(), m_configs.cend(),
                                         [&](const WebDAVConfig &c) { return c.idText() == *configId; });
        if (config == m_configs.cend())
            continue;
        const std::optional<QString> filePath = WebDAVSongIds::filePath(song.id());
        if (!filePath)
            continue;
        // A password that cannot be read now (a keychain still locked) keeps the song without an
        // address; it gets one back once the password can be read.
        if (const std::optional<QString> password = readPassword(*config))
            song.setAssetURL(WebDAVSongIds::songAddress(*config, *filePath, *password));
        kept.append(song);
    }
    setWebDAVSongs(kept);
    qCInfo(lcWebDAV).noquote() << u"📂 WebDAV: 加载了 %1 首缓存歌曲"_s.arg(kept.size());
}

void WebDAVService::saveCachedSongs()
{
    // Set before the encode is queued, so a service destroyed before the result arrives still
    // writes the list in its destructor.
    m_songsUnsaved = true;
    // The lambda works on its own copy of the list, so the pool thread never reads m_webDAVSongs
    // while the main thread changes it.
    PoolTask::runLatest(
        this, m_songsEncoding, [songs = m_webDAVSongs] { return SongListJson::write(songs); },
        [this](std::optional<QByteArray> stored) {
            m_songsUnsaved = false;
            if (stored)
                m_dependencies.defaults->setValue(songsKey, *stored);
        });
}

std::optional<QString> WebDAVService::readPassword(const WebDAVConfig &config) const
{
    return m_dependencies.keychain.get(config.passwordKeychainKey());
}

std::optional<QString> WebDAVService::saveConfig(WebDAVConfig config, const QString &password)
{
    // A record without a port passes; only a given port is range-checked, and before the keychain
    // is touched.
    if (config.port() && !WebDAVConfig::isValidPort(*config.port()))
        return u"端口必须在 1 到 65535 之间"_s;
    // The password is stored before the list changes, so a refused password leaves the configs as
    // they were.
    if (!m_dependencies.keychain.save(password, config.passwordKeychainKey()))
        return u"无法把密码保存到系统钥匙串，服务器未保存"_s;
    QList<WebDAVConfig> configs = m_configs;
    // Whether the record replaces one or is appended depends on WebDAVConfig's equality.
    const qsizetype index = configs.indexOf(config);
    if (index >= 0)
        configs[index] = config;
    else
        configs.append(config);
    setConfigs(configs);
    saveConfigs();
    qCInfo(lcWebDAV).noquote() << u"✓ WebDAV: 保存配置 - "_s + config.name();
    // Only songs still without an address get one from this password; songs that have one keep it.
    refreshSongURLs(config, password, true);
    return std::nullopt;
}

void WebDAVService::deleteConfig(WebDAVConfig config)
{
    m_dependencies.keychain.remove(config.passwordKeychainKey());
    QList<WebDAVConfig> configs = m_configs;
    configs.removeAll(config);
    setConfigs(configs);
    saveConfigs();
    QList<Song> songs = m_webDAVSongs;
    songs.removeIf([&](const Song &song) { return WebDAVSongIds::belongsTo(song.id(), config); });
    setWebDAVSongs(songs);
    saveCachedSongs();
    // Compared by id, so a copy of the current server with other field values still counts as the
    // current one.
    if (m_currentConfig && m_currentConfig->id() == config.id()) {
        setCurrentConfig(std::nullopt);
        setIsConnected(false);
    }
    qCInfo(lcWebDAV).noquote() << u"✓ WebDAV: 删除配置 - "_s + config.name();
}

QList<Song> WebDAVService::getSongs(const WebDAVConfig &config) const
{
    QList<Song> songs;
    for (const Song &song : m_webDAVSongs) {
        if (WebDAVSongIds::belongsTo(song.id(), config))
            songs.append(song);
    }
    return songs;
}

void WebDAVService::clearAllSongs()
{
    setWebDAVSongs({});
    saveCachedSongs();
}

void WebDAVService::refreshSongURLs(const WebDAVConfig &config)
{
    // With the keychain unreadable nothing happens and the songs keep their present addresses;
    // otherwise every song of the server is rebuilt, not only those missing one.
    if (const std::optional<QString> password = readPassword(config))
        refreshSongURLs(config, *password, false);
}

void WebDAVService::refreshSongURLs(const WebDAVConfig &config, const QString &password, bool onlyMissing)
{
    QList<Song> songs = m_webDAVSongs;
    bool changed = false;
    for (Song &song : songs) {
        if (!WebDAVSongIds::belongsTo(song.id(), config) || (onlyMissing && song.assetURL()))
            continue;
        // A song whose id yields no file path is left as it is and does not count as a change.
        if (const std::optional<QString> path = WebDAVSongIds::filePath(song.id())) {
            song.setAssetURL(WebDAVSongIds::songAddress(config, *path, password));
            changed = true;
        }
    }
    // Assigning only on a change avoids a webDAVSongsChanged notice when no address moved.
    if (changed)
        setWebDAVSongs(songs);
}

void WebDAVService::refreshMissingSongURLs()
{
    for (const WebDAVConfig &config : std::as_const(m_configs)) {
        // The keychain is read only for a server with at least one song lacking an address, so a
        // fully addressed list costs one pass per server and no keychain calls.
        const bool missing = std::any_of(m_webDAVSongs.cbegin(), m_webDAVSongs.cend(), [&](const Song &song) {
            return !song.assetURL() && WebDAVSongIds::belongsTo(song.id(), config);
        });
        if (!missing)
            continue;
        if (const std::optional<QString> password = readPassword(config))
            refreshSongURLs(config, *password, true);
    }
}

void WebDAVService::updateSongMetadata(Song song)
{
    // Found by Song's equality; a song not in the list is ignored and nothing is saved.
    const qsizetype index = m_webDAVSongs.indexOf(song);
    if (index < 0)
        return;
    QList<Song> songs = m_webDAVSongs;
    // Only these six fields are copied, so the cached entry keeps its own id and address.
    Song &entry = songs[index];
    entry.setTitle(song.title());
    entry.setArtist(song.artist());
    entry.setAlbum(song.album());
    entry.setDuration(song.duration());
    entry.setEmbeddedLyrics(song.embeddedLyrics());
    entry.setArtworkData(song.artworkData());
    setWebDAVSongs(songs);
    emit webDAVSongsChanged();
    saveCachedSongs();
    qCInfo(lcWebDAV).noquote() << u"💾 WebDAV: 已更新歌曲元数据缓存 - %1 (%2, %3)"_s.arg(
        song.title(), song.embeddedLyrics() ? u"有歌词"_s : u"无歌词"_s, song.artworkData() ? u"有封面"_s : u"无封面"_s);
}

std::optional<Song> WebDAVService::song(const QString &songId) const
{
    for (const Song &song : m_webDAVSongs) {
        if (song.id() == songId)
            return song;
    }
    return std::nullopt;
}

void WebDAVService::testConnection(const WebDAVConfig &config, const QString &password, Completion done)
{
    setIsTesting(true);
    QPointer<WebDAVService> self(this);
    // The callback may run after the service is gone; the guard skips the state change but done is
    // still called with the result.
    listBaseFolder(config, password, [self, done](PropfindResult result) {
        if (self)
            self->setIsTesting(false);
        if (done)
            done(result.error);
    });
}

void WebDAVService::connect(const WebDAVConfig &config, Completion done)
{
    // Without a readable password the call reports InvalidConfig at once and leaves error,
    // connection and current server untouched.
    const std::optional<QString> password = readPassword(config);
    if (!password) {
        if (done)
            done(WebDAVError::of(WebDAVError::Kind::InvalidConfig));
        return;
    }
    setError(std::nullopt);
    QPointer<WebDAVService> self(this);
    listBaseFolder(config, *password, [self, config, password, done](PropfindResult result) {
        if (self) {
            // A failed listing drops the current server even when it was a different one that had
            // been connected before.
            if (result.error) {
                self->setIsConnected(false);
                self->setCurrentConfig(std::nullopt);
            } else {
                // On success the server is set before isConnected turns true, so a listener of
                // isConnectedChanged already sees it.
                self->setCurrentConfig(config);
                self->setIsConnected(true);
                qCInfo(lcWebDAV).noquote() << u"✓ WebDAV: 连接成功 - "_s + config.name();
                self->refreshSongURLs(config, *password, true);
            }
        }
        if (done)
            done(result.error);
    });
}

void WebDAVService::disconnect()
{
    setCurrentConfig(std::nullopt);
    setIsConnected(false);
}

void WebDAVService::scanMusic(const WebDAVConfig &config, std::function<void()> done)
{
    const std::optional<QString> password = readPassword(config);
    if (!password) {
        // This early failure leaves isScanning and the progress as they were.
        setError(u"无法获取密码"_s);
        if (done)
            done();
        return;
    }
    setIsScanning(true);
    setScanProgress(0);
    setError(std::nullopt);
    qCInfo(lcWebDAV).noquote() << u"🔍 WebDAV: 开始扫描 - "_s + config.name();
    const std::optional<QUrl> baseAddress = config.buildURL(QString());
    if (!baseAddress) {
        // Going through finishScan still resets isScanning and sets the progress to 1.0 and the
        // error text.
        finishScan(config, WebDAVScan::Outcome{WebDAVError::of(WebDAVError::Kind::InvalidURL)});
        if (done)
            done();
        return;
    }
    // The session goes with the scan: its connections close when the scan ends.
    auto *session = new HttpSession(RequestPolicy::listing());
    auto *scan = new WebDAVScan(
        *baseAddress,
        [this, session, config, password](const QUrl &address, QObject *context,
                                          std::function<void(PropfindResult)> listed) {
            // Each folder listing of this scan goes out on the one session, with the scan choosing
            // the context that owns the listing.
            list(*session, address, config.username(), *password, context, std::move(listed));
        },
        WebDAVSongIds::ServerSongMaker(config, *password, m_dependencies.clock()),
        [this] { setScanProgress(std::min(m_scanProgress + 0.1, 0.9)); }, this);
    // Parented to the scan, the session is deleted with it, which keeps the raw pointer captured
    // above valid for every listing.
    session->setParent(scan);
    // A QPointer, so it turns null once the scan is deleted and cancelScan then only bumps the
    // generation.
    m_activeScan = scan;
    scan->start([this, scan, config, done](WebDAVScan::Outcome outcome) {
        finishScan(config, std::move(outcome));
        // deleteLater because this callback runs from inside the scan.
        scan->deleteLater();
        if (done)
            done();
    });
}

void WebDAVService::cancelScan()
{
    // Bumped even when nothing runs; a scanAllConfigs started afterwards reads the new value and
    // is not affected.
    ++m_scanAllGeneration;
    if (m_activeScan)
        m_activeScan->stop();
}

void WebDAVService::finishScan(const WebDAVConfig &config, WebDAVScan::Outcome outcome)
{
    // A failure's text takes precedence: unreadable folders are reported only when there is no
    // error.
    if (outcome.error) {
        const QString text = outcome.error->errorDescription();
        setError(text);
        qCInfo(lcWebDAV).noquote() << u"❌ WebDAV: 扫描失败 - "_s + text;
    } else if (outcome.unreadableFolders > 0) {
        setError(u"%1 个文件夹无法读取"_s.arg(outcome.unreadableFolders));
    }
    qCInfo(lcWebDAV).noquote() << u"📁 WebDAV: 找到 %1 个文件"_s.arg(outcome.fileCount);
    qCInfo(lcWebDAV).noquote() << u"🎵 WebDAV: 其中 %1 个音频文件"_s.arg(outcome.songs.size());
    const QList<Song> &newSongs = outcome.songs;

    // A scan that did not read every folder adds what it read and drops nothing: the songs of
    // the folders it missed may well still be there.
    QList<Song> songs = m_webDAVSongs;
    if (outcome.complete) {
        // A complete scan replaces every song of the server; otherwise only songs found again are
        // replaced. With cached A, B, C and an incomplete scan finding B and D, the result is A,
        // C, B, D.
        songs.removeIf([&](const Song &song) { return WebDAVSongIds::belongsTo(song.id(), config); });
    } else {
        QSet<QString> found;
        for (const Song &song : std::as_const(newSongs))
            found.insert(song.id());
        songs.removeIf([&](const Song &song) { return found.contains(song.id()); });
    }
    // An incomplete scan that found no songs leaves the list and the store untouched.
    if (outcome.complete || !newSongs.isEmpty()) {
        // The list is published first without the removed songs, then with the new ones appended,
        // so listeners get two notices.
        setWebDAVSongs(songs);
        songs.append(newSongs);
        setWebDAVSongs(songs);
        saveCachedSongs();
    }

    // The dates move for a complete scan, or for one that only skipped unreadable sub-folders; a
    // scan that ended in an error without completing leaves them alone.
    if (outcome.complete || (!outcome.error && outcome.unreadableFolders > 0)) {
        // A record deleted during the scan is not found here, so no config is saved, though
        // lastScanDate is still set.
        const qsizetype index = m_configs.indexOf(config);
        if (index >= 0) {
            QList<WebDAVConfig> configs = m_configs;
            configs[index].setLastSyncDate(m_dependencies.clock());
            setConfigs(configs);
            saveConfigs();
        }
        setLastScanDate(m_dependencies.clock());
        qCInfo(lcWebDAV).noquote() << u"✅ WebDAV: 扫描完成，共 %1 首歌曲"_s.arg(newSongs.size());
    }
    setIsScanning(false);
    // Set after isScanning turns false.
    setScanProgress(1.0);
}

QFuture<void> WebDAVService::scanAllConfigs()
{
    QList<WebDAVConfig> enabled;
    // The enabled servers are copied now, so a server added or enabled during the run is not
    // scanned.
    std::copy_if(m_configs.cbegin(), m_configs.cend(), std::back_inserter(enabled),
                 [](const WebDAVConfig &config) { return config.isEnabled(); });
    // A promise dropped unfinished (the service gone mid-scan) still finishes its future.
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    // The generation is read at start; any cancel after this makes every later scanNext call
    // finish without scanning.
    scanNext(enabled, m_scanAllGeneration, [promise] { promise->finish(); });
    return promise->future();
}

void WebDAVService::scanNext(QList<WebDAVConfig> remaining, quint64 generation, std::function<void()> done)
{
    // A cancel ends the servers still waiting too.
    if (remaining.isEmpty() || generation != m_scanAllGeneration) {
        if (done)
            done();
        return;
    }
    // remaining is a copy per call, so each step passes on a shorter list without touching the
    // caller's.
    const WebDAVConfig config = remaining.takeFirst();
    QPointer<WebDAVService> self(this);
    // The next server starts only from this callback, so scans never overlap; when the service is
    // gone the chain stops but done still finishes the future.
    scanMusic(config, [self, remaining, generation, done] {
        if (self)
            self->scanNext(remaining, generation, done);
        else if (done)
            done();
    });
}

void WebDAVService::listBaseFolder(const WebDAVConfig &config, const QString &password,
                                   std::function<void(PropfindResult)> done)
{
    // Parented to the service, so the session goes with it if the listing has not finished by
    // then.
    auto *session = new HttpSession(RequestPolicy::listing(), this);
    const std::optional<QUrl> address = config.buildURL(QString());
    if (!address) {
        session->deleteLater();
        // In this case done runs before listBaseFolder returns, so testConnection clears isTesting
        // at once.
        done(PropfindResult{WebDAVError::of(WebDAVError::Kind::InvalidURL), {}, {}});
        return;
    }
    // The session is also the listing's context, so the listing is deleted with the session.
    list(*session, *address, config.username(), password, session, [session, done = std::move(done)](PropfindResult result) {
        session->deleteLater();
        done(std::move(result));
    });
}

void WebDAVService::list(HttpSession &session, const QUrl &address, const QString &username, const QString &password,
                         QObject *context, std::function<void(PropfindResult)> done)
{
    auto *listing = new WebDAVListing(
        session, WebDAVListing::Request{address, username, password, m_dependencies.listingDeadline}, context);
    listing->start([listing, done = std::move(done)](PropfindResult result) {
        // deleteLater because the callback runs from inside the listing.
        listing->deleteLater();
        done(std::move(result));
    });
}

QMetaObject::Connection WebDAVService::onSongsChanged(QObject *context, std::function<void()> changed)
{
    // Qt drops the connection when context is destroyed, so changed is not called after its owner
    // is gone.
    return QObject::connect(this, &WebDAVService::webDAVSongsChanged, context, [changed = std::move(changed)] { changed(); });
}
