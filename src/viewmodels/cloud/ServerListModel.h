#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The rows of one list of saved servers (WebDAV or Navidrome) as the cloud screens show them. The
// owner computes the rows from its service and hands them over whole; a list of the same servers
// in the same order only signals the rows whose values changed, so an open row menu stays open.
class ServerListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS

    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

public:
    struct Row
    {
        QString id; // the record's id as upper-case text
        QString name;
        QString serverURL; // as stored; the row shows it without user information
        bool isEnabled = true;
        bool isConnected = false;
        int songCount = 0;
        int port = 0; // 0: none (Navidrome rows have none)

        friend bool operator==(const Row &, const Row &) = default;
    };

    enum Role {
        IdRole = Qt::UserRole + 1,
        NameRole,
        ServerURLRole,
        IsEnabledRole,
        IsConnectedRole,
        SongCountRole,
        PortRole,
    };

    using QAbstractListModel::QAbstractListModel;

    void setRows(const QList<Row> &rows);
    const QList<Row> &rows() const { return m_rows; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    QList<Row> m_rows;
};
