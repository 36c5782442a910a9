/*
 * Rewrites the display text of the size and date columns of a QFileSystemModel source and passes
 * everything else through unchanged.
 */
#include "platform/ChineseFileDetails.h"

#include "models/ByteCountText.h"
#include "platform/InterfaceLocale.h"

#include <QFileSystemModel>

namespace {

// The columns of Qt's file model that hold a file's size and its modification time.
constexpr int sizeColumn = 1;
constexpr int modifiedColumn = 3;

} // namespace

QVariant ChineseFileDetails::data(const QModelIndex &index, int role) const
{
    const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
    // Any other role, a source that is not a QFileSystemModel, or an invalid index goes to the
    // base class untouched.
    if (role != Qt::DisplayRole || !files || !index.isValid())
        return QIdentityProxyModel::data(index, role);
    if (index.column() == modifiedColumn)
        return InterfaceLocale::dateTimeText(files->lastModified(mapToSource(index)));
    // Folders keep the source model's own text in the size column.
    if (index.column() == sizeColumn && !files->isDir(mapToSource(index)))
        return ByteCountText::text(files->size(mapToSource(index)));
    return QIdentityProxyModel::data(index, role);
}
