#pragma once

#include "viewmodels/common/RowListModel.h"

#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

// One saved server as its row shows it.
struct ServerListRow
{
    QString id; // the record's id as upper-case text
    QString name;
    QString serverURL; // as stored; the row shows it without user information
    bool isEnabled = true;
    bool isConnected = false;
    int songCount = 0;
    int port = 0; // 0: none (Navidrome rows have none)

    friend bool operator==(const ServerListRow &, const ServerListRow &) = default;
};

// The rows of one list of saved servers (WebDAV or Navidrome) as the cloud screens show them. The
// owner computes the rows from its service and hands them over whole; they are applied with the
// fewest row changes, so a server that connects, is saved or is deleted touches only its row and
// an open row menu elsewhere stays open.
class ServerListModel : public RowListModel<ServerListRow>
{
    Q_OBJECT
    QML_ANONYMOUS

    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

public:
    using Row = ServerListRow;

    enum Role {
        IdRole = Qt::UserRole + 1,
        NameRole,
        ServerURLRole,
        IsEnabledRole,
        IsConnectedRole,
        SongCountRole,
        PortRole,
    };

    using RowListModel<ServerListRow>::RowListModel;

    void setRows(const QList<Row> &rows);

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();
};
