#pragma once

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QQueue>
#include <QString>

#include <optional>

// What an image provider hands out under a key for the run: the first value given for a key is
// kept, and past the capacity the oldest key is forgotten. Any thread.
template<typename Value>
class RememberedEntries
{
public:
    explicit RememberedEntries(qsizetype capacity)
        : m_capacity(capacity)
    {
    }

    void remember(const QString &key, const Value &value)
    {
        const QMutexLocker lock(&m_mutex);
        if (m_values.contains(key))
            return;
        m_values.insert(key, value);
        m_order.enqueue(key);
        if (m_order.size() > m_capacity)
            m_values.remove(m_order.dequeue());
    }

    std::optional<Value> find(const QString &key) const
    {
        const QMutexLocker lock(&m_mutex);
        const auto found = m_values.constFind(key);
        if (found == m_values.constEnd())
            return std::nullopt;
        return *found;
    }

private:
    const qsizetype m_capacity;
    mutable QMutex m_mutex;
    QHash<QString, Value> m_values;
    QQueue<QString> m_order;
};
