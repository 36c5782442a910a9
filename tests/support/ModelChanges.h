#pragma once

#include <QObject>
#include <QStringList>

class QAbstractItemModel;

// What a flat list model announced, in order, as short texts a test compares with a list:
// "reset", "inserted 2-3", "removed 1", "moved 0-1 to 4", "changed 5". A range of one row is written
// as that row alone.
class ModelChanges : public QObject
{
public:
    explicit ModelChanges(QAbstractItemModel &model);

    // The changes since the last call, and a new collection from here.
    QStringList take();

private:
    void record(const QString &what, int first, int last, const QString &suffix = QString());

    QStringList m_changes;
};
