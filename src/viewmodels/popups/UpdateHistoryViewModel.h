#pragma once

#include "models/AppVersionInfo.h"

#include <QAbstractListModel>
#include <QList>
#include <QSet>
#include <QString>
#include <QtQml/qqmlregistration.h>

class UpdateService;

// The version history screen: the backend's releases in its order as a timeline. The first entry
// is the newest; every entry whose version text equals the running version exactly is the current
// one (1.2 is not 1.2.0); a release's notes unfold per entry, and an entry keeps its unfolding
// (by id) when the history is loaded again. A failed request shows as an empty history. Also the
// navigation bar's update check. Main thread only.
class UpdateHistoryViewModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT

    // True from creation until the first load has finished; a later load keeps the list shown.
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    // The update service's check is running.
    Q_PROPERTY(bool isChecking READ isChecking NOTIFY isCheckingChanged)

public:
    enum Role {
        VersionTextRole = Qt::UserRole + 1, // "v" + version
        IsLatestRole,
        IsCurrentRole,
        IsForceUpdateRole,
        DateTextRole, // "yyyy年MM月dd日", machine's time zone
        ReleaseNotesRole,
        HasReleaseNotesRole,
        IsExpandedRole,
        ShowsConnectorRole, // every entry but the last
    };

    // On the shared update service.
    explicit UpdateHistoryViewModel(QObject *parent = nullptr);
    explicit UpdateHistoryViewModel(UpdateService &updates, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    bool isLoading() const { return m_isLoading; }
    int count() const { return int(m_versions.size()); }
    bool isChecking() const;

    // Fetches the history; the answer replaces the list. An answer that arrives after this model
    // is gone is dropped.
    Q_INVOKABLE void load();
    // Shows or hides one entry's release notes.
    Q_INVOKABLE void toggleExpanded(int row);
    // A version check that decides on its own whether the update pop-up shows.
    Q_INVOKABLE void checkForUpdates();

    // Replaces the list as a load does; the running version decides the current entries.
    void setVersions(const QList<AppVersionInfo> &versions, const QString &currentVersion);

signals:
    void isLoadingChanged();
    void countChanged();
    void isCheckingChanged();

private:
    void setIsLoading(bool value);

    UpdateService &m_updates;
    QList<AppVersionInfo> m_versions;
    QString m_currentVersion;
    QSet<QString> m_expandedIds;
    bool m_isLoading = true;
};
