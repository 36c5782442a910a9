#include "viewmodels/cloud/ServerListModel.h"

void ServerListModel::setRows(const QList<Row> &rows)
{
    const bool sameServers = rows.size() == m_rows.size()
        && std::equal(rows.begin(), rows.end(), m_rows.begin(),
                      [](const Row &a, const Row &b) { return a.id == b.id; });
    if (!sameServers) {
        beginResetModel();
        m_rows = rows;
        endResetModel();
        emit countChanged();
        return;
    }
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (rows.at(i) == m_rows.at(i))
            continue;
        m_rows[i] = rows.at(i);
        emit dataChanged(index(int(i)), index(int(i)));
    }
}

int ServerListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ServerListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row &row = m_rows.at(index.row());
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
