/*
 * Presents the update service's release history as a timeline model with one role per shown fact.
 * `load` asks the service and, while the model still exists, passes the answer and the running
 * version to `setVersions`, which replaces the list in a model reset. Expansion is kept per
 * release id in a set that outlives reloads. The service's own loading flag is relayed as
 * `isChecking`.
 */
#include "viewmodels/popups/UpdateHistoryViewModel.h"

#include "services/backend/UpdateService.h"

#include <QPointer>

using namespace Qt::Literals::StringLiterals;

UpdateHistoryViewModel::UpdateHistoryViewModel(QObject *parent)
    : UpdateHistoryViewModel(UpdateService::shared(), parent)
{
}

UpdateHistoryViewModel::UpdateHistoryViewModel(UpdateService &updates, QObject *parent)
    : QAbstractListModel(parent)
    , m_updates(updates)
{
    // `isChecking` reads the service directly, so only its change signal needs forwarding.
    connect(&m_updates, &UpdateService::isLoadingChanged, this, &UpdateHistoryViewModel::isCheckingChanged);
}

int UpdateHistoryViewModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant UpdateHistoryViewModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const AppVersionInfo &version = m_versions.at(index.row());
    switch (role) {
    case VersionTextRole:
        // For version "1.2.0" the text is "v1.2.0".
        return QString(u"v"_s + version.version);
    case IsLatestRole:
        // Row 0 counts as the latest; the list keeps the backend's order and is not sorted here.
        return index.row() == 0;
    case IsCurrentRole:
        return version.version == m_currentVersion;
    case IsForceUpdateRole:
        return version.isForceUpdate;
    case DateTextRole:
        return version.createdAt.toLocalTime().toString(u"yyyy年MM月dd日"_s);
    case ReleaseNotesRole:
        return version.releaseNotesText();
    case HasReleaseNotesRole:
        return !version.releaseNotesText().isEmpty();
    case IsExpandedRole:
        return m_expandedIds.contains(version.id);
    case ShowsConnectorRole:
        // With 3 rows, rows 0 and 1 show a connector to the next entry and row 2 does not.
        return index.row() < count() - 1;
    default:
        return {};
    }
}

QHash<int, QByteArray> UpdateHistoryViewModel::roleNames() const
{
    return {{VersionTextRole, "versionText"},       {IsLatestRole, "isLatest"},
            {IsCurrentRole, "isCurrent"},           {IsForceUpdateRole, "isForceUpdate"},
            {DateTextRole, "dateText"},             {ReleaseNotesRole, "releaseNotes"},
            {HasReleaseNotesRole, "hasReleaseNotes"}, {IsExpandedRole, "isExpanded"},
            {ShowsConnectorRole, "showsConnector"}};
}

bool UpdateHistoryViewModel::isChecking() const
{
    return m_updates.isLoading();
}

void UpdateHistoryViewModel::load()
{
    // The screen may be left before the backend answers.
    m_updates.fetchUpdateHistory([self = QPointer(this)](const QList<AppVersionInfo> &versions) {
        if (self)
            self->setVersions(versions, UpdateService::currentVersion());
    });
}

void UpdateHistoryViewModel::setVersions(const QList<AppVersionInfo> &versions, const QString &currentVersion)
{
    beginResetModel();
    // `m_expandedIds` is left as is, so a release that comes back with the same id stays unfolded;
    // ids no longer listed simply stay in the set.
    m_versions = versions;
    m_currentVersion = currentVersion;
    endResetModel();
    emit countChanged();
    setIsLoading(false);
}

void UpdateHistoryViewModel::toggleExpanded(int row)
{
    // A row outside the list is ignored.
    if (row < 0 || row >= count())
        return;
    const QString &id = m_versions.at(row).id;
    // `remove` returns false when the id was not unfolded, and then the id is inserted; a second
    // call removes it again.
    if (!m_expandedIds.remove(id))
        m_expandedIds.insert(id);
    const QModelIndex changed = index(row);
    // Only that row's expansion role is reported, so the view updates one delegate without a
    // reset.
    emit dataChanged(changed, changed, {IsExpandedRole});
}

void UpdateHistoryViewModel::checkForUpdates()
{
    m_updates.checkForUpdates(false, {});
}

void UpdateHistoryViewModel::setIsLoading(bool value)
{
    m_isLoading = value;
    emit isLoadingChanged();
}
