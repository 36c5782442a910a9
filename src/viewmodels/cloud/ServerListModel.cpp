/*
 * Adapts ServerListRow values to a QML list model. Each new set of rows is applied through the
 * base class's replaceRows, and each field is exposed under its own role.
 */
#include "viewmodels/cloud/ServerListModel.h"

void ServerListModel::setRows(const QList<Row> &rows)
{
    // Rows are matched by id and compared whole with the defaulted ==, so a change in any field,
    // such as songCount, counts as a change.
    const auto sameServer = [](const Row &a, const Row &b) { return a.id == b.id; };
    if (replaceRows(rows, sameServer, std::equal_to<Row>()))
        emit countChanged();
}

QVariant ServerListModel::data(const QModelIndex &index, int role) const
{
    // Unknown roles yield an empty QVariant, as does any index that validRow rejects.
    if (!validRow(index))
        return {};
    const Row &row = rows().at(index.row());
    switch (role) {
    case IdRole:
        return row.id;
    case NameRole:
        return row.name;
    case ServerURLRole:
        return row.serverURL;
    case IsEnabledRole:
        return row.isEnabled;
    case IsConnectedRole:
        return row.isConnected;
    case SongCountRole:
        return row.songCount;
    case PortRole:
        return row.port;
    default:
        return {};
    }
}

QHash<int, QByteArray> ServerListModel::roleNames() const
{
    return {{IdRole, "serverId"},         {NameRole, "name"},
            {ServerURLRole, "serverUrl"}, {IsEnabledRole, "isEnabled"},
            {IsConnectedRole, "isConnected"}, {SongCountRole, "songCount"},
            {PortRole, "port"}};
}
