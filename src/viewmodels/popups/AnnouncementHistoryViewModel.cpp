/*
 * Turns the announcement service's history into a one-role list model. `load` asks the service,
 * and the answer reaches `apply` only while this model still exists. `apply` rebuilds every entry
 * inside a model reset, then announces the new count and clears the loading flag.
 */
#include "viewmodels/popups/AnnouncementHistoryViewModel.h"

#include "services/backend/AnnouncementService.h"

#include <QPointer>

AnnouncementHistoryViewModel::AnnouncementHistoryViewModel(QObject *parent)
    : AnnouncementHistoryViewModel(AnnouncementService::shared(), parent)
{
}

AnnouncementHistoryViewModel::AnnouncementHistoryViewModel(AnnouncementService &announcements, QObject *parent)
    : QAbstractListModel(parent)
    , m_announcements(announcements)
{
}

int AnnouncementHistoryViewModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant AnnouncementHistoryViewModel::data(const QModelIndex &index, int role) const
{
    // Only the entry role carries data; any other role, or an index with a parent or from another
    // model, gives an empty variant.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) || role != EntryRole)
        return {};
    return QVariant::fromValue(m_entries.at(index.row()));
}

QHash<int, QByteArray> AnnouncementHistoryViewModel::roleNames() const
{
    return {{EntryRole, "entry"}};
}

void AnnouncementHistoryViewModel::load()
{
    // The screen may be left before the backend answers.
    m_announcements.fetchHistory([self = QPointer(this)](const QList<Announcement> &history) {
        if (self)
            self->apply(history);
    });
}

void AnnouncementHistoryViewModel::apply(const QList<Announcement> &history)
{
    // The whole list is replaced inside one reset, so views drop every old row at once;
    // `countChanged` follows `endResetModel`, so the count is read from the new list.
    beginResetModel();
    m_entries.clear();
    for (const Announcement &announcement : history)
        m_entries.append(AnnouncementEntry::from(announcement));
    endResetModel();
    emit countChanged();
    setIsLoading(false);
}

void AnnouncementHistoryViewModel::setIsLoading(bool value)
{
    // Emits even when the value is unchanged, so a second load notifies again.
    m_isLoading = value;
    emit isLoadingChanged();
}
