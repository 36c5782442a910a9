/*
 * Turns a model's change signals into short texts. The constructor connects to five signals, and
 * each handler appends one text to m_changes in the order the model emits them. take() hands over
 * the texts and starts an empty list. Every connection uses this object as its context, so the
 * handlers stop when it is destroyed.
 */
#include "support/ModelChanges.h"

#include <QAbstractItemModel>

#include <utility>

ModelChanges::ModelChanges(QAbstractItemModel &model)
{
    connect(&model, &QAbstractItemModel::modelReset, this, [this] { m_changes.append(QStringLiteral("reset")); });
    connect(&model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int first, int last) { record(QStringLiteral("inserted"), first, last); });
    connect(&model, &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex &, int first, int last) { record(QStringLiteral("removed"), first, last); });
    connect(&model, &QAbstractItemModel::rowsMoved, this,
            [this](const QModelIndex &, int first, int last, const QModelIndex &, int destination) {
                // The destination is the row given by the model's signal, so moving rows 0 and 1
                // before row 4 reads "moved 0-1 to 4".
                record(QStringLiteral("moved"), first, last, QStringLiteral(" to ") + QString::number(destination));
            });
    connect(&model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                // Only the rows are kept, and columns and roles are ignored, so a change to any
                // column of row 5 reads "changed 5".
                record(QStringLiteral("changed"), topLeft.row(), bottomRight.row());
            });
}

QStringList ModelChanges::take()
{
    // The old list is returned and an empty one is left, so each call sees only what came after
    // the last one.
    return std::exchange(m_changes, {});
}

void ModelChanges::record(const QString &what, int first, int last, const QString &suffix)
{
    // For example, first 2 and last 3 give "2-3", while first and last both 5 give "5".
    const QString rows = first == last ? QString::number(first)
                                       : QString::number(first) + QLatin1Char('-') + QString::number(last);
    m_changes.append(what + QLatin1Char(' ') + rows + suffix);
}
