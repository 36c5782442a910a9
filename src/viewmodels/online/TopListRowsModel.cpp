/*
 * Gives a list of charts to QML through four roles, each read from the row's TopList. setTopLists
 * passes the new list and two comparisons to the base's replaceRows, and emits countChanged when
 * that call returns true.
 */
#include "viewmodels/online/TopListRowsModel.h"

#include "viewmodels/online/OnlineCatalogueLook.h"

TopListRowsModel::TopListRowsModel(QObject *parent) : RowListModel<TopList>(parent)
{
}

QVariant TopListRowsModel::data(const QModelIndex &index, int role) const
{
    if (!validRow(index))
        return {};
    const TopList &topList = rows().at(index.row());
    switch (role) {
    case NameRole:
        return topList.name();
    case UpdateFrequencyRole:
        return topList.updateFrequency();
    case PlatformNameRole:
        return topList.platform().displayName();
    case PlatformColorRole:
        return OnlineCatalogueLook::platformColor(topList.platform());
    default:
        return {};
    }
}

QHash<int, QByteArray> TopListRowsModel::roleNames() const
{
    return {
        {NameRole, "name"},
        {UpdateFrequencyRole, "updateFrequency"},
        {PlatformNameRole, "platformName"},
        {PlatformColorRole, "platformColor"},
    };
}

void TopListRowsModel::setTopLists(const QList<TopList> &topLists)
{
    // sameRow decides which old and new entries are the same chart (same platform and id), and
    // sameLook decides whether such an entry shows the same texts. Platform name and colour are
    // left out of sameLook because both follow from the platform, which sameRow already matched.
    const auto sameRow = [](const TopList &a, const TopList &b) { return a.platform() == b.platform() && a.id() == b.id(); };
    const auto sameLook = [](const TopList &a, const TopList &b) {
        return a.name() == b.name() && a.updateFrequency() == b.updateFrequency();
    };
    if (replaceRows(topLists, sameRow, sameLook))
        emit countChanged();
}

std::optional<TopList> TopListRowsModel::topListAt(int row) const
{
    return row >= 0 && row < rows().size() ? std::optional(rows().at(row)) : std::nullopt;
}
