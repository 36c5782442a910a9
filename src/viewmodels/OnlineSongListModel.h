#pragma once

#include "models/OnlineSong.h"

#include <QAbstractListModel>
#include <QList>
#include <QSet>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// A list of online catalogue songs for a screen's list view, with the selection's check marks
// as a role. Covers are image://remote sources, so no catalogue address becomes a QML string.
// Main thread only.
class OnlineSongListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the screens' view models")

    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        SongRole = Qt::UserRole + 1,
        NameRole,
        ArtistRole,
        PlatformNameRole,
        CoverUrlRole,
        IsSelectedRole,
    };

    struct Row
    {
        OnlineSong song;
        QUrl cover; // the catalogue's cover address, empty when it has none
    };

    explicit OnlineSongListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_rows.size()); }
    const OnlineSong &songAt(int row) const { return m_rows.at(row).song; }
    void setRows(const QList<Row> &rows);
    void setSelected(const QSet<OnlineSong> &selected);

signals:
    void countChanged();

private:
    QList<Row> m_rows;
    QSet<OnlineSong> m_selected;
};
