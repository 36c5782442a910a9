/*
 * Backs the Navidrome screen by reading its state from the shared service and mirroring it into
 * two list models. Every service change signal funnels into update, which rebuilds the
 * enabled-server rows and the song list and emits stateChanged and songListChanged, so the
 * read-only properties are read from the service again. Connecting goes through
 * NavidromeConnection, and deletion is a two-step request then confirm held in m_pendingDeletion.
 */
#include "viewmodels/cloud/NavidromeViewModel.h"

#include "services/navidrome/NavidromeService.h"
#include "services/player/AudioPlayerService.h"
#include "viewmodels/cloud/NavidromeConnection.h"

#include <QPointer>

using namespace Qt::StringLiterals;

NavidromeViewModel::NavidromeViewModel(QObject *parent)
    : NavidromeViewModel(NavidromeService::shared(), AudioPlayerService::shared(), parent)
{
}

NavidromeViewModel::NavidromeViewModel(NavidromeService &service, AudioPlayerService &player, QObject *parent)
    : CloudSongsViewModel(parent)
    , m_service(service)
    , m_player(player)
    , m_connection(new NavidromeConnection(service, this))
{
    // Any of these six service changes rebuilds both lists; the call after the loop fills them
    // before the first change arrives.
    for (auto changed : {&NavidromeService::configsChanged, &NavidromeService::currentConfigChanged,
                         &NavidromeService::isConnectedChanged, &NavidromeService::songsChanged,
                         &NavidromeService::isSearchingChanged, &NavidromeService::errorChanged})
        connect(&service, changed, this, &NavidromeViewModel::update);
    update();
}

NavidromeViewModel::~NavidromeViewModel() = default;

QString NavidromeViewModel::sectionTitle(Section section)
{
    return section == Section::Servers ? u"服务器"_s : u"搜索"_s;
}

void NavidromeViewModel::setSelectedSection(Section section)
{
    m_selectedSection = section;
    emit selectedSectionChanged();
}

void NavidromeViewModel::setSearchText(const QString &text)
{
    m_searchText = text;
    emit searchTextChanged();
}

bool NavidromeViewModel::canSearch() const
{
    return !m_searchText.trimmed().isEmpty();
}

bool NavidromeViewModel::hasAnyServer() const
{
    return !m_service.configs().isEmpty();
}

bool NavidromeViewModel::isConnected() const
{
    return m_service.isConnected();
}

bool NavidromeViewModel::isSearching() const
{
    return m_service.isSearching();
}

QString NavidromeViewModel::banner() const
{
    // The service's own error takes precedence, and m_connectionFailure shows only while the
    // service reports none.
    return m_service.error().value_or(m_connectionFailure);
}

bool NavidromeViewModel::hasDisplayedSongs() const
{
    return !m_songs.songs().isEmpty();
}

QString NavidromeViewModel::emptySongsHint() const
{
    return m_service.isConnected() ? u"暂无结果（已自动加载歌曲的话，这里会显示列表）"_s
                                   : u"请先在「服务器」里连接一个 Navidrome"_s;
}

QString NavidromeViewModel::deletionMessage() const
{
    // For a server named A, the text is 确定要删除「A」吗？.
    return m_pendingDeletion ? u"确定要删除「"_s + m_pendingDeletion->name + u"」吗？"_s : QString();
}

void NavidromeViewModel::update()
{
    // Only enabled servers are listed on this screen.
    m_servers.setRows(m_connection->rows(true));
    m_songs.setSongs(m_service.songs());
    emit stateChanged();
    emit songListChanged();
}

void NavidromeViewModel::setConnectionFailure(const QString &text)
{
    m_connectionFailure = text;
    emit stateChanged();
}

void NavidromeViewModel::tapServer(const QString &configId)
{
    // The previous failure is cleared before the attempt. When the id is unknown, neither callback
    // runs and the banner stays empty. The callbacks check self because they may run after the
    // screen is gone.
    setConnectionFailure(QString());
    QPointer<NavidromeViewModel> self(this);
    m_connection->connectAndLoad(
        configId,
        [self] {
            if (self)
                self->setSelectedSection(Section::Search);
        },
        [self](const QString &reason) {
            if (self)
                self->setConnectionFailure(reason);
        });
}

void NavidromeViewModel::disconnect()
{
    m_service.disconnect();
}

void NavidromeViewModel::requestDeletion(const QString &configId)
{
    if (const std::optional<NavidromeConfig> config = m_connection->config(configId)) {
        m_pendingDeletion = PendingDeletion{configId, config->name()};
        emit pendingDeletionChanged();
    }
}

void NavidromeViewModel::confirmDeletion()
{
    if (!m_pendingDeletion)
        return;
    // The id is copied before cancelDeletion resets the optional. The server is looked up again,
    // so one removed in the meantime is skipped.
    const QString configId = m_pendingDeletion->configId;
    cancelDeletion();
    if (const std::optional<NavidromeConfig> config = m_connection->config(configId))
        m_service.deleteConfig(*config);
}

void NavidromeViewModel::cancelDeletion()
{
    m_pendingDeletion.reset();
    emit pendingDeletionChanged();
}

void NavidromeViewModel::search()
{
    m_service.searchSongs(m_searchText);
}

void NavidromeViewModel::searchSectionShown()
{
    if (m_service.isConnected() && m_service.songs().isEmpty())
        m_service.loadDefaultSongs();
}

void NavidromeViewModel::playSong(int row)
{
    // The queue comes from the service rather than from m_songs, so row indexes the service's
    // current list; an out-of-range row plays nothing.
    const QList<Song> queue = m_service.songs();
    if (row < 0 || row >= queue.size())
        return;
    m_player.playSong(queue.at(row), queue);
}
