#pragma once

#include "models/TopList.h"
#include "viewmodels/common/RowListModel.h"

#include <QtQml/qqmlregistration.h>

#include <optional>

// The chart cards of one platform, in the order of its chart list. A chart is its id within its
// platform. Main thread.
class TopListRowsModel : public RowListModel<TopList>
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        NameRole = Qt::UserRole + 1,
        UpdateFrequencyRole,
        PlatformNameRole,
        PlatformColorRole,
    };
    Q_ENUM(Role)

    explicit TopListRowsModel(QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(rows().size()); }
    void setTopLists(const QList<TopList> &topLists);
    std::optional<TopList> topListAt(int row) const;

signals:
    void countChanged();
};
