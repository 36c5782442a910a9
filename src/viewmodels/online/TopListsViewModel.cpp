/*
 * Keeps the chip choice and the card model for the chosen platform in step with the online
 * service's chart store. Every service change reruns refresh, which copies the chosen platform's
 * charts into the rows model and derives the content state; a cleared store triggers a new request
 * instead. Appearing, choosing a chip and retry all ask the service for the chosen platform's
 * charts.
 */
#include "viewmodels/online/TopListsViewModel.h"

#include "services/online/OnlineMusicService.h"
#include "viewmodels/online/OnlineCatalogueLook.h"

TopListsViewModel::TopListsViewModel(QObject *parent) : TopListsViewModel(OnlineMusicService::shared(), parent)
{
}

TopListsViewModel::TopListsViewModel(OnlineMusicService &service, QObject *parent)
    : QObject(parent)
    , m_service(service)
    , m_topLists(new TopListRowsModel(this))
{
    connect(&m_service, &OnlineMusicService::topListsChanged, this, &TopListsViewModel::refresh);
    connect(&m_service, &OnlineMusicService::isLoadingTopListsChanged, this, &TopListsViewModel::refresh);
    connect(&m_service, &OnlineMusicService::topListsErrorsChanged, this, &TopListsViewModel::refresh);
    connect(&m_service, &OnlineMusicService::topListsCleared, this, &TopListsViewModel::retry);
    refresh();
}

QStringList TopListsViewModel::platformNames() const
{
    return OnlineCatalogueLook::platformNames();
}

int TopListsViewModel::selectedPlatformIndex() const
{
    return int(MusicPlatform::allCases().indexOf(m_selectedPlatform));
}

void TopListsViewModel::appear()
{
    m_service.getTopLists(m_selectedPlatform);
}

void TopListsViewModel::selectPlatform(int index)
{
    const QList<MusicPlatform> platforms = MusicPlatform::allCases();
    // Out-of-range indexes are ignored as well as the chip already chosen.
    if (index < 0 || index >= platforms.size() || platforms.at(index) == m_selectedPlatform)
        return;
    m_selectedPlatform = platforms.at(index);
    emit selectedPlatformChanged();
    // refresh runs before the request, so the cards switch at once to whatever the service already
    // holds for the new platform, possibly nothing, before its answer arrives.
    refresh();
    m_service.getTopLists(m_selectedPlatform);
}

void TopListsViewModel::retry()
{
    m_service.getTopLists(m_selectedPlatform);
}

QString TopListsViewModel::emptyReason() const
{
    return m_service.topListsError(m_selectedPlatform).value_or(QStringLiteral("请稍后再试"));
}

QVariant TopListsViewModel::topListAt(int row) const
{
    const std::optional<TopList> topList = m_topLists->topListAt(row);
    return topList ? QVariant::fromValue(*topList) : QVariant();
}

void TopListsViewModel::refresh()
{
    // value() gives an empty list for a platform with nothing held, which ends in Empty unless a
    // load is running.
    const QList<TopList> charts = m_service.topLists().value(m_selectedPlatform);
    m_topLists->setTopLists(charts);
    if (m_service.isLoadingTopLists())
        m_content = Content::Loading;
    else
        m_content = charts.isEmpty() ? Content::Empty : Content::Charts;
    emit contentChanged();
}
