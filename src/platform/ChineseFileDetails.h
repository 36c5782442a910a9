#pragma once

#include <QIdentityProxyModel>

// What a file dialog's detailed view lists, with modification times written the interface's
// Chinese way ("2026年12月14日 11:31") and file sizes as every other screen writes them ("475.3 KB").
// Qt's own file model writes times in the desktop's locale, which the application cannot change
// after it has started, and sizes in units of 1024 of its own.
class ChineseFileDetails : public QIdentityProxyModel
{
    Q_OBJECT
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
};
