#pragma once

#include "viewmodels/popups/AnnouncementEntry.h"

#include <QAbstractListModel>
#include <QList>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class AnnouncementService;

// The announcement history screen: every announcement the backend keeps, in its order, as cards
// (role "entry", an announcementEntry). Loading only reads: nothing is marked read, hidden or
// postponed. A failed request shows as an empty history. Main thread only.
class AnnouncementHistoryViewModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT

    // True from creation until the first load has finished; a later load keeps the list shown.
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        EntryRole = Qt::UserRole + 1,
    };

    // On the shared announcement service.
    explicit AnnouncementHistoryViewModel(QObject *parent = nullptr);
    explicit AnnouncementHistoryViewModel(AnnouncementService &announcements, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    bool isLoading() const { return m_isLoading; }
    int count() const { return int(m_entries.size()); }

    // Fetches the history; the answer replaces the list. An answer that arrives after this model
    // is gone is dropped.
    Q_INVOKABLE void load();

signals:
    void isLoadingChanged();
    void countChanged();

private:
    void setIsLoading(bool value);
    void apply(const QList<Announcement> &history);

    AnnouncementService &m_announcements;
    QList<AnnouncementEntry> m_entries;
    bool m_isLoading = true;
};
