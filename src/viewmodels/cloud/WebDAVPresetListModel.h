#pragma once

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

// The seven WebDAV presets as the preset sheet lists them. Fixed for the run.
class WebDAVPresetListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT

public:
    enum Role {
        NameRole = Qt::UserRole + 1,
        DescriptionRole,
        IconRole,
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
};
