#include "platform/ChineseFileDetails.h"

#include "platform/InterfaceLocale.h"

#include <QFileSystemModel>

namespace {

// The column of Qt's file model that holds the modification time.
constexpr int modifiedColumn = 3;

} // namespace

QVariant ChineseFileDetails::data(const QModelIndex &index, int role) const
{
    const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
    if (role != Qt::DisplayRole || !files || !index.isValid())
        return QIdentityProxyModel::data(index, role);
    if (index.column() == modifiedColumn)
        return InterfaceLocale::dateTimeText(files->lastModified(mapToSource(index)));
    return QIdentityProxyModel::data(index, role);
}
