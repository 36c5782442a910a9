#pragma once

#include <QAbstractListModel>
#include <QList>

#include <algorithm>
#include <functional>

// A list model over a list of row values that takes a new version of the list with the fewest
// row changes: the rows both versions share at their start and at their end stay (refreshed in
// place when their look changed), and only the stretch between them is removed and inserted. An
// append, a deletion or a replaced stretch therefore moves only the rows it touches, and a list
// of thousands of songs that grows during an import is never rebuilt. Main thread.
template <typename Row>
class RowListModel : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(m_rows.size());
    }

    const QList<Row> &rows() const { return m_rows; }

    // Whether a row is selected, and the role that shows it; selectionChanged() redraws only that
    // role of every row.
    using SelectionTest = std::function<bool(const Row &row)>;
    void setSelectionTest(SelectionTest test, int role)
    {
        m_isSelected = std::move(test);
        m_selectedRole = role;
        selectionChanged();
    }
    void selectionChanged()
    {
        if (m_selectedRole >= 0)
            refreshRole(m_selectedRole);
    }

protected:
    bool isSelected(const Row &row) const { return m_isSelected && m_isSelected(row); }

    // sameRow tells whether two values are the same row, sameLook whether it shows the same.
    // Returns whether the number of rows changed.
    template <typename SameRow, typename SameLook>
    bool replaceRows(const QList<Row> &next, SameRow sameRow, SameLook sameLook)
    {
        const qsizetype shorter = std::min(m_rows.size(), next.size());
        qsizetype prefix = 0;
        while (prefix < shorter && sameRow(m_rows.at(prefix), next.at(prefix)))
            ++prefix;
        qsizetype suffix = 0;
        while (suffix < shorter - prefix
               && sameRow(m_rows.at(m_rows.size() - 1 - suffix), next.at(next.size() - 1 - suffix)))
            ++suffix;
        const qsizetype oldMiddle = m_rows.size() - prefix - suffix;
        const qsizetype newMiddle = next.size() - prefix - suffix;

        QList<qsizetype> changed;
        for (qsizetype row = 0; row < prefix; ++row)
            if (!sameLook(m_rows.at(row), next.at(row)))
                changed.append(row);
        for (qsizetype back = 0; back < suffix; ++back)
            if (!sameLook(m_rows.at(m_rows.size() - 1 - back), next.at(next.size() - 1 - back)))
                changed.append(next.size() - 1 - back);

        if (oldMiddle > 0) {
            beginRemoveRows({}, int(prefix), int(prefix + oldMiddle - 1));
            m_rows.remove(prefix, oldMiddle);
            endRemoveRows();
        }
        if (newMiddle > 0) {
            beginInsertRows({}, int(prefix), int(prefix + newMiddle - 1));
            if (m_rows.isEmpty()) {
                // A list shown from nothing (a screen opening) shares the new list's data.
                m_rows = next;
            } else {
                m_rows.insert(prefix, newMiddle, Row{});
                for (qsizetype offset = 0; offset < newMiddle; ++offset)
                    m_rows[prefix + offset] = next.at(prefix + offset);
            }
            endInsertRows();
        }
        // Every row takes its new value, also one that looks the same: what no role shows (a
        // song's file address, say) is still what the owner reads back through rows().
        m_rows = next;
        for (qsizetype row : changed)
            emit dataChanged(index(int(row)), index(int(row)));
        return oldMiddle != newMiddle;
    }

    // Gives a row a new value of the same row, and redraws the roles that show what changed
    // (every role when none are named).
    void replaceRow(qsizetype row, const Row &value, const QList<int> &roles = {})
    {
        m_rows[row] = value;
        emit dataChanged(index(int(row)), index(int(row)), roles);
    }

    // Redraws one role of every row.
    void refreshRole(int role)
    {
        if (!m_rows.isEmpty())
            emit dataChanged(index(0), index(int(m_rows.size()) - 1), {role});
    }

    bool validRow(const QModelIndex &index) const
    {
        return index.isValid() && !index.parent().isValid() && index.row() < m_rows.size();
    }

private:
    QList<Row> m_rows;
    SelectionTest m_isSelected;
    int m_selectedRole = -1;
};
