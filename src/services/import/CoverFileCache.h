#pragma once

#include <QByteArray>
#include <QCache>
#include <QString>

#include <optional>

// The bytes of cover files, read when first asked for and kept in a bounded cache, so a large
// library never holds every cover at once while repeated readers get the same shared bytes.
// Main thread.
class CoverFileCache
{
public:
    explicit CoverFileCache(qsizetype maximumBytes = 32 * 1024 * 1024);

    // Nothing when the file is missing, unreadable or empty.
    std::optional<QByteArray> bytes(const QString &path);
    // Call after a cover file was written or removed.
    void forget(const QString &path);
    void clear();

private:
    QCache<QString, QByteArray> m_cache;
};
