#pragma once

#include <QIdentityProxyModel>

// What a file dialog's detailed view lists, with modification times written the interface's
// Chinese way ("2026年12月14日 11:31"). Qt's own file model writes them in the desktop's locale,
// which the application cannot change after it has started (its sizes already follow the
// application's locale).
class ChineseFileDetails : public QIdentityProxyModel
{
    Q_OBJECT
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
};
