#pragma once

#include "models/OnlineSong.h"
#include "viewmodels/common/RowListModel.h"

#include <QList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

// The rows of a list of online catalogue songs. Rows are told apart by id and platform together,
// so two songs of different platforms that share an id keep their own rows. A new list is applied
// with the fewest row changes; the selection marks come from a test the owner sets. Main thread.
class OnlineSongRowsModel : public RowListModel<OnlineSong>
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        NameRole = Qt::UserRole + 1,
        ArtistRole,
        PlatformNameRole,
        CoverSourceRole, ///< image://remote/… or empty
        SelectedRole,
    };
    Q_ENUM(Role)

    explicit OnlineSongRowsModel(QObject *parent = nullptr);

    // The song's cover: its own picture address when it has one (none when that does not parse,
    // without trying the catalogue), else the catalogue's cover address for it.
    static std::optional<QUrl> coverAddress(const OnlineSong &song);

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(rows().size()); }
    const QList<OnlineSong> &songs() const { return rows(); }
    void setSongs(const QList<OnlineSong> &songs);
    std::optional<OnlineSong> songAt(int row) const;

signals:
    void countChanged();

private:
};
