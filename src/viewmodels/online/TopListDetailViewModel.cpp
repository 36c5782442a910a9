/*
 * Keeps one chart's rows model in step with the online service. The service's song, loading and
 * current-chart signals, and a chart set by the opener, all rerun refresh. refresh fills the rows
 * only when the service's current chart matches this one by id and platform, then derives the
 * content state. appear sends the request; taps and play all pass the list as shown to the
 * injected playback function.
 */
#include "viewmodels/online/TopListDetailViewModel.h"

#include "services/library/MultiSelectManager.h"
#include "services/library/PlaylistService.h"
#include "services/online/OnlineMusicService.h"
#include "viewmodels/common/OnlineSongRowsModel.h"
#include "viewmodels/online/OnlineCatalogueLook.h"
#include "viewmodels/online/OnlineSongSelection.h"

TopListDetailViewModel::TopListDetailViewModel(QObject *parent)
    : TopListDetailViewModel(OnlineListServices::shared(), parent)
{
}

TopListDetailViewModel::TopListDetailViewModel(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_songs(new OnlineSongRowsModel(this))
    , m_selection(new OnlineSongSelection(m_services.selection, m_services.playlists, *m_songs, this))
{
    OnlineMusicService &online = m_services.online;
    connect(&online, &OnlineMusicService::topListSongsChanged, this, &TopListDetailViewModel::refresh);
    connect(&online, &OnlineMusicService::isLoadingTopListSongsChanged, this, &TopListDetailViewModel::refresh);
    connect(&online, &OnlineMusicService::currentTopListChanged, this, &TopListDetailViewModel::refresh);
    refresh();
}

void TopListDetailViewModel::setTopList(const TopList &topList)
{
    m_topList = topList;
    emit topListChanged();
    refresh();
}

void TopListDetailViewModel::setTopListValue(const QVariant &value)
{
    setTopList(value.value<TopList>());
}

QColor TopListDetailViewModel::platformColor() const
{
    return OnlineCatalogueLook::platformColor(m_topList.platform());
}

QString TopListDetailViewModel::playAllText() const
{
    return QStringLiteral("播放全部 (%1)").arg(m_songs->count());
}

void TopListDetailViewModel::appear()
{
    // With no chart set (an empty id), no request is made.
    if (!m_topList.id().isEmpty())
        m_services.online.getTopListSongs(m_topList);
}

void TopListDetailViewModel::playAll()
{
    const QList<OnlineSong> &songs = m_songs->songs();
    if (!songs.isEmpty())
        m_services.playOnlineSongs(songs, songs.constFirst());
}

void TopListDetailViewModel::activate(int row)
{
    // While selecting, a tap toggles the row instead of playing it, and toggle ignores a row the
    // list no longer has.
    if (m_services.selection.isMultiSelectMode()) {
        m_selection->toggle(row);
        return;
    }
    if (const std::optional<OnlineSong> song = m_songs->songAt(row))
        m_services.playOnlineSongs(m_songs->songs(), *song);
}

QVariant TopListDetailViewModel::rankColor(int row) const
{
    const std::optional<QColor> color = OnlineCatalogueLook::rankColor(row);
    return color ? QVariant(*color) : QVariant();
}

bool TopListDetailViewModel::showsOwnChart() const
{
    const std::optional<TopList> &current = m_services.online.currentTopList();
    // Charts are matched on id and platform together, because an id names a chart only within its
    // platform.
    return current && current->id() == m_topList.id() && current->platform() == m_topList.platform();
}

void TopListDetailViewModel::refresh()
{
    // Another chart's songs are replaced by an empty list rather than kept, so switching charts
    // never leaves stale rows showing.
    m_songs->setSongs(showsOwnChart() ? m_services.online.topListSongs() : QList<OnlineSong>());
    // The service's flag follows its newest request, which is this screen's once it has appeared.
    if (m_services.online.isLoadingTopListSongs())
        m_content = Content::Loading;
    else
        m_content = m_songs->count() == 0 ? Content::Empty : Content::List;
    emit contentChanged();
}
