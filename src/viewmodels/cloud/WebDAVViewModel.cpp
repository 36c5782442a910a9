/*
 * Drives the cloud tab from the WebDAV and Navidrome services. Service signals rebuild both server
 * lists and the filtered song list; taps, menu entries and deletions call back into the services.
 * The song list follows the chosen source and the search text. Connection failures are kept
 * locally and appear in a banner only while the service reports no error of its own. Deletion
 * takes two steps: a request records the server, and only a confirm deletes it.
 */
#include "viewmodels/cloud/WebDAVViewModel.h"

#include "platform/InterfaceLocale.h"
#include "services/navidrome/NavidromeService.h"
#include "services/player/AudioPlayerService.h"
#include "services/webdav/WebDAVService.h"
#include "viewmodels/cloud/NavidromeConnection.h"

#include <QFutureWatcher>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

// Linear search of the saved configs by id text. It returns nothing for an unknown id, so callers
// ignore stale ids from QML.
std::optional<WebDAVConfig> webDAVConfig(const WebDAVService &service, const QString &configId)
{
    for (const WebDAVConfig &config : service.configs()) {
        if (config.idText() == configId)
            return config;
    }
    return std::nullopt;
}

} // namespace

WebDAVViewModel::WebDAVViewModel(QObject *parent)
    : WebDAVViewModel({WebDAVService::shared(), NavidromeService::shared(), AudioPlayerService::shared()}, parent)
{
}

WebDAVViewModel::WebDAVViewModel(Services services, QObject *parent)
    : CloudSongsViewModel(parent)
    , m_services(services)
    , m_navidromeConnection(new NavidromeConnection(services.navidrome, this))
{
    WebDAVService &webDAV = m_services.webDAV;
    NavidromeService &navidrome = m_services.navidrome;
    // Rows show connection state and song counts, so any change to configs, the current server,
    // the connection or the songs of either service rebuilds both lists.
    for (auto changed : {&WebDAVService::configsChanged, &WebDAVService::currentConfigChanged,
                         &WebDAVService::isConnectedChanged, &WebDAVService::webDAVSongsChanged})
        connect(&webDAV, changed, this, &WebDAVViewModel::updateServers);
    for (auto changed : {&NavidromeService::configsChanged, &NavidromeService::currentConfigChanged,
                         &NavidromeService::isConnectedChanged, &NavidromeService::songsChanged})
        connect(&navidrome, changed, this, &WebDAVViewModel::updateServers);
    // Both services feed updateSongs whatever the chosen source is; displayedSongs decides which
    // list is read.
    for (auto changed : {&WebDAVService::webDAVSongsChanged, &WebDAVService::configsChanged,
                         &WebDAVService::lastScanDateChanged})
        connect(&webDAV, changed, this, &WebDAVViewModel::updateSongs);
    for (auto changed : {&NavidromeService::songsChanged, &NavidromeService::configsChanged,
                         &NavidromeService::currentConfigChanged})
        connect(&navidrome, changed, this, &WebDAVViewModel::updateSongs);
    // Banner and scan values are read from the services on demand, so these connections only
    // forward change notices.
    connect(&webDAV, &WebDAVService::errorChanged, this, &WebDAVViewModel::bannersChanged);
    connect(&navidrome, &NavidromeService::errorChanged, this, &WebDAVViewModel::bannersChanged);
    connect(&webDAV, &WebDAVService::isScanningChanged, this, &WebDAVViewModel::scanChanged);
    connect(&webDAV, &WebDAVService::scanProgressChanged, this, &WebDAVViewModel::scanChanged);
    // Fills both lists once, so the screen is right before any service signal arrives.
    updateServers();
    updateSongs();
}

WebDAVViewModel::~WebDAVViewModel() = default;

QString WebDAVViewModel::sectionTitle(Section section)
{
    return section == Section::Servers ? u"服务器"_s : u"音乐"_s;
}

QString WebDAVViewModel::sourceTitle(SongsSource source)
{
    return source == SongsSource::WebDAV ? u"WebDAV"_s : u"Navidrome"_s;
}

// Reverse of sectionTitle by comparing titles: "音乐" gives Songs, and unknown text gives nothing.
std::optional<WebDAVViewModel::Section> WebDAVViewModel::sectionFromTitle(const QString &title)
{
    for (Section section : {Section::Servers, Section::Songs}) {
        if (sectionTitle(section) == title)
            return section;
    }
    return std::nullopt;
}

std::optional<WebDAVViewModel::SongsSource> WebDAVViewModel::sourceFromTitle(const QString &title)
{
    for (SongsSource source : {SongsSource::WebDAV, SongsSource::Navidrome}) {
        if (sourceTitle(source) == title)
            return source;
    }
    return std::nullopt;
}

QList<Song> WebDAVViewModel::filtered(const QList<Song> &songs, const QString &searchText)
{
    // Only the empty text skips filtering; a single space still filters.
    if (searchText.isEmpty())
        return songs;
    // The query is lower-cased once; each song is kept at most once, in its original order, if any
    // of the three fields contains it.
    const QString query = searchText.toLower();
    QList<Song> kept;
    for (const Song &song : songs) {
        if (song.title().toLower().contains(query) || song.artist().toLower().contains(query)
            || song.album().toLower().contains(query))
            kept.append(song);
    }
    return kept;
}

void WebDAVViewModel::setSelectedSection(Section section)
{
    m_selectedSection = section;
    emit selectedSectionChanged();
}

void WebDAVViewModel::setSongsSource(SongsSource source)
{
    m_songsSource = source;
    emit songsSourceChanged();
    // The shown list depends on the source, so it is filtered again.
    updateSongs();
}

void WebDAVViewModel::setSearchText(const QString &text)
{
    m_searchText = text;
    emit searchTextChanged();
    // Filters again on every change of the text.
    updateSongs();
}

bool WebDAVViewModel::hasAnyServer() const
{
    return !m_services.webDAV.configs().isEmpty() || !m_services.navidrome.configs().isEmpty();
}

QString WebDAVViewModel::webDAVBanner() const
{
    // The service's error wins. The local failure shows only when the service has none, and the
    // banner is empty when neither is set.
    return m_services.webDAV.error().value_or(m_webDAVConnectionFailure);
}

QString WebDAVViewModel::navidromeBanner() const
{
    return m_services.navidrome.error().value_or(m_navidromeConnectionFailure);
}

bool WebDAVViewModel::isScanning() const
{
    return m_services.webDAV.isScanning();
}

double WebDAVViewModel::scanProgress() const
{
    return m_services.webDAV.scanProgress();
}

QList<Song> WebDAVViewModel::displayedSongs() const
{
    // The whole list of the source, unfiltered; filtering happens in updateSongs.
    return m_songsSource == SongsSource::WebDAV ? m_services.webDAV.webDAVSongs() : m_services.navidrome.songs();
}

bool WebDAVViewModel::showSourceSwitch() const
{
    const bool hasWebDAV = !m_services.webDAV.configs().isEmpty();
    const bool hasNavidrome = !m_services.navidrome.configs().isEmpty();
    // Also with servers of one kind only, when the source shown is the other kind's: the switch
    // is the way back to the servers there are.
    const bool shownKindHasNone = m_songsSource == SongsSource::WebDAV ? !hasWebDAV : !hasNavidrome;
    // Example: with only WebDAV servers and the Navidrome source shown, both sides of the second
    // test hold, so the switch shows. With the WebDAV source shown it hides, and it hides when
    // there are no servers at all.
    return (hasWebDAV && hasNavidrome) || ((hasWebDAV || hasNavidrome) && shownKindHasNone);
}

QString WebDAVViewModel::emptySongsHint() const
{
    if (m_songsSource == SongsSource::WebDAV)
        return m_services.webDAV.configs().isEmpty() ? u"请先添加 WebDAV 服务器"_s : u"点击服务器进行扫描"_s;
    // The Navidrome hint depends on a current server, not on whether any server is saved.
    return m_services.navidrome.currentConfig() ? u"正在加载/暂无歌曲"_s : u"请先连接一个 Navidrome 服务器"_s;
}

QString WebDAVViewModel::songCountText() const
{
    // Counts the filtered songs, so during a search this is the number of matches.
    return QString::number(m_songs.songs().size()) + u" 首歌曲"_s;
}

QString WebDAVViewModel::lastScanText() const
{
    const std::optional<QDateTime> &date = m_services.webDAV.lastScanDate();
    // Empty for the Navidrome source and before any scan.
    if (m_songsSource != SongsSource::WebDAV || !date)
        return QString();
    return u"上次扫描: "_s + InterfaceLocale::dateTimeText(*date);
}

QString WebDAVViewModel::deletionMessage() const
{
    if (!m_pendingDeletion)
        return QString();
    const QString message = u"确定要删除「"_s + m_pendingDeletion->name + u"」吗？"_s;
    // Only a WebDAV deletion warns that its music cache will be cleared.
    return m_pendingDeletion->kind == ServerKind::WebDAV ? message + u"相关的音乐缓存也会被清除。"_s : message;
}

void WebDAVViewModel::updateServers()
{
    const WebDAVService &webDAV = m_services.webDAV;
    QList<ServerListModel::Row> rows;
    for (const WebDAVConfig &config : webDAV.configs()) {
        // A row counts as connected only when it is the current config and the service reports a
        // connection.
        const bool connected = webDAV.currentConfig() && webDAV.currentConfig()->id() == config.id()
            && webDAV.isConnected();
        // An unset port becomes 0, which hostSymbol reads as no port.
        rows.append({config.idText(), config.name(), config.serverURL(), config.isEnabled(), connected,
                     int(webDAV.getSongs(config).size()), config.port().value_or(0)});
    }
    m_webDAVServers.setRows(rows);
    m_navidromeServers.setRows(m_navidromeConnection->rows(false));
    emit serversChanged();
}

void WebDAVViewModel::updateSongs()
{
    // The model gets the filtered list; songListChanged then refreshes the count, the switch and
    // the scan text.
    m_songs.setSongs(filtered(displayedSongs(), m_searchText));
    emit songListChanged();
}

void WebDAVViewModel::setWebDAVConnectionFailure(const QString &text)
{
    m_webDAVConnectionFailure = text;
    emit bannersChanged();
}

void WebDAVViewModel::setNavidromeConnectionFailure(const QString &text)
{
    m_navidromeConnectionFailure = text;
    emit bannersChanged();
}

void WebDAVViewModel::tapWebDAVServer(const QString &configId)
{
    const std::optional<WebDAVConfig> config = webDAVConfig(m_services.webDAV, configId);
    // An unknown id does nothing and leaves the source unchanged.
    if (!config)
        return;
    setSongsSource(SongsSource::WebDAV);
    // Clears the previous failure, so the banner does not show an older attempt's reason during a
    // new one.
    setWebDAVConnectionFailure(QString());
    // Each tap gets a new number, and the callback acts only if it is still the latest. If A is
    // tapped, then B, a late reply for A is dropped.
    const quint64 tap = ++m_webDAVTap;
    // The QPointer lets the callback see that the view model was destroyed before the connection
    // ended.
    QPointer<WebDAVViewModel> self(this);
    // The config is captured by value, so the scan uses the tapped server even if the list changes
    // meanwhile.
    m_services.webDAV.connect(*config, [self, tap, config](std::optional<WebDAVError> error) {
        if (!self || tap != self->m_webDAVTap)
            return;
        if (error) {
            self->setWebDAVConnectionFailure(error->errorDescription());
            return;
        }
        // The scan starts only after a successful connection.
        self->m_services.webDAV.scanMusic(*config);
    });
}

void WebDAVViewModel::scanWebDAVServer(const QString &configId)
{
    // The menu scan skips connecting and leaves the source as it is.
    if (const std::optional<WebDAVConfig> config = webDAVConfig(m_services.webDAV, configId))
        m_services.webDAV.scanMusic(*config);
}

void WebDAVViewModel::cancelScan()
{
    m_services.webDAV.cancelScan();
}

void WebDAVViewModel::tapNavidromeServer(const QString &configId)
{
    setNavidromeConnectionFailure(QString());
    QPointer<WebDAVViewModel> self(this);
    m_navidromeConnection->connectAndLoad(
        configId,
        [self] {
            if (!self)
                return;
            // On success, switches to the Navidrome songs and the songs section.
            self->setSongsSource(SongsSource::Navidrome);
            self->setSelectedSection(Section::Songs);
        },
        [self](const QString &reason) {
            if (self)
                self->setNavidromeConnectionFailure(reason);
        });
}

void WebDAVViewModel::reloadNavidromeSongs()
{
    m_services.navidrome.loadDefaultSongs();
}

void WebDAVViewModel::requestWebDAVDeletion(const QString &configId)
{
    // An unknown id leaves any earlier pending deletion in place.
    if (const std::optional<WebDAVConfig> config = webDAVConfig(m_services.webDAV, configId)) {
        m_pendingDeletion = PendingDeletion{ServerKind::WebDAV, configId, config->name()};
        emit pendingDeletionChanged();
    }
}

void WebDAVViewModel::requestNavidromeDeletion(const QString &configId)
{
    if (const std::optional<NavidromeConfig> config = m_navidromeConnection->config(configId)) {
        m_pendingDeletion = PendingDeletion{ServerKind::Navidrome, configId, config->name()};
        emit pendingDeletionChanged();
    }
}

void WebDAVViewModel::confirmDeletion()
{
    if (!m_pendingDeletion)
        return;
    // Copies the request and clears it before deleting, so the dialog closes first and a second
    // confirm does nothing.
    const PendingDeletion pending = *m_pendingDeletion;
    m_pendingDeletion.reset();
    emit pendingDeletionChanged();
    if (pending.kind == ServerKind::WebDAV) {
        // The id is looked up again; if the server is already gone, nothing is deleted.
        if (const std::optional<WebDAVConfig> config = webDAVConfig(m_services.webDAV, pending.configId))
            m_services.webDAV.deleteConfig(*config);
    } else if (const std::optional<NavidromeConfig> config = m_navidromeConnection->config(pending.configId)) {
        m_services.navidrome.deleteConfig(*config);
    }
}

void WebDAVViewModel::cancelDeletion()
{
    m_pendingDeletion.reset();
    emit pendingDeletionChanged();
}

void WebDAVViewModel::refreshAll()
{
    NavidromeService *navidrome = &m_services.navidrome;
    // Parented to this object, and freed with deleteLater once the scan finishes.
    auto *scan = new QFutureWatcher<void>(this);
    connect(scan, &QFutureWatcherBase::finished, this, [scan, navidrome] {
        scan->deleteLater();
        // Navidrome reloads only after every WebDAV scan has finished, and only if it is connected
        // at that point.
        if (navidrome->isConnected())
            navidrome->loadDefaultSongs();
    });
    scan->setFuture(m_services.webDAV.scanAllConfigs());
}

void WebDAVViewModel::playSong(int row)
{
    // The row indexes the filtered list but the queue is the whole source list. With 3 of 50 songs
    // matching, tapping row 1 plays that song with all 50 queued.
    const QList<Song> &shown = m_songs.songs();
    // Rows outside the shown list are ignored.
    if (row < 0 || row >= shown.size())
        return;
    m_services.player.playSong(shown.at(row), displayedSongs());
}

void WebDAVViewModel::appear()
{
    // A WebDAV source is kept even when no WebDAV server is saved.
    if (m_songsSource == SongsSource::Navidrome && m_services.navidrome.configs().isEmpty())
        setSongsSource(SongsSource::WebDAV);
}
