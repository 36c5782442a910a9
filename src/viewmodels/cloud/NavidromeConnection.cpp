/*
 * Lists the Navidrome service's saved servers as rows and runs a connect-then-load sequence for
 * one of them. Each connectAndLoad call takes a new number from m_attempt and replaces the single
 * pending wait held in m_waitForLoad, so callbacks from a superseded call are dropped.
 */
#include "viewmodels/cloud/NavidromeConnection.h"

#include "services/navidrome/NavidromeService.h"

NavidromeConnection::NavidromeConnection(NavidromeService &service, QObject *parent)
    : QObject(parent)
    , m_service(service)
{
}

QList<ServerListModel::Row> NavidromeConnection::rows(bool enabledOnly) const
{
    QList<ServerListModel::Row> rows;
    const std::optional<NavidromeConfig> &current = m_service.currentConfig();
    for (const NavidromeConfig &config : m_service.configs()) {
        if (enabledOnly && !config.isEnabled())
            continue;
        const bool connected = current && current->id() == config.id() && m_service.isConnected();
        rows.append({config.idText(), config.name(), config.serverURL(), config.isEnabled(), connected,
                     int(m_service.songs().size())});
    }
    return rows;
}

std::optional<NavidromeConfig> NavidromeConnection::config(const QString &configId) const
{
    for (const NavidromeConfig &candidate : m_service.configs()) {
        if (candidate.idText() == configId)
            return candidate;
    }
    return std::nullopt;
}

void NavidromeConnection::connectAndLoad(const QString &configId, std::function<void()> loaded,
                                         std::function<void(const QString &reason)> failed)
{
    // Bumping the counter makes the connect callback of any earlier call return early, and
    // disconnecting the old wait keeps an earlier load from running its loaded.
    const quint64 attempt = ++m_attempt;
    QObject::disconnect(m_waitForLoad);
    const std::optional<NavidromeConfig> saved = config(configId);
    // An unknown id returns at once, and neither callback runs.
    if (!saved)
        return;
    QPointer<NavidromeConnection> self(this);
    m_service.connect(*saved, [self, attempt, loaded, failed](const std::optional<NavidromeServiceError> &failure) {
        if (!self || attempt != self->m_attempt)
            return;
        if (failure) {
            failed(failure->message());
            return;
        }
        self->m_service.loadDefaultSongs();
        // If loading has already finished, loaded runs now; otherwise the code waits for the
        // search flag to drop.
        if (!self->m_service.isSearching()) {
            loaded();
            return;
        }
        // With self as the context object, Qt removes this connection if the object is destroyed;
        // the waiter disconnects itself when searching ends, so loaded runs once.
        self->m_waitForLoad = QObject::connect(&self->m_service, &NavidromeService::isSearchingChanged, self,
                                               [self, loaded] {
                                                   if (self->m_service.isSearching())
                                                       return;
                                                   QObject::disconnect(self->m_waitForLoad);
                                                   loaded();
                                               });
    });
}
