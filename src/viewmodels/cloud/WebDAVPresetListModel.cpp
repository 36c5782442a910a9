/*
 * Exposes the fixed preset list to QML as a flat list model whose rows read straight from
 * WebDAVPreset::presets() by position.
 */
#include "viewmodels/cloud/WebDAVPresetListModel.h"

#include "models/WebDAVPreset.h"

int WebDAVPresetListModel::rowCount(const QModelIndex &parent) const
{
    // Child indexes get no rows, which keeps the model flat.
    return parent.isValid() ? 0 : int(WebDAVPreset::presets().size());
}

QVariant WebDAVPresetListModel::data(const QModelIndex &index, int role) const
{
    // Rejects invalid or foreign indexes before at() can run out of range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const WebDAVPreset &preset = WebDAVPreset::presets().at(index.row());
    switch (role) {
    case NameRole:
        return preset.name;
    case DescriptionRole:
        return preset.description;
    case IconRole:
        return preset.icon;
    default:
        return {};
    }
}

QHash<int, QByteArray> WebDAVPresetListModel::roleNames() const
{
    // QML reads the description and icon under these names, not under the role identifiers.
    return {{NameRole, "name"}, {DescriptionRole, "presetDescription"}, {IconRole, "symbolName"}};
}
