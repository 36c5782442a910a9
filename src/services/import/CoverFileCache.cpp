/*
 * Reads a cover file on first request and keeps its bytes in a QCache weighted by byte count.
 * forget and clear drop entries, so the next request reads the file again.
 */
#include "services/import/CoverFileCache.h"

#include <QFile>

CoverFileCache::CoverFileCache(qsizetype maximumBytes)
    : m_cache(maximumBytes)
{
}

std::optional<QByteArray> CoverFileCache::bytes(const QString &path)
{
    // QCache owns the stored array, and the caller gets a copy of it.
    if (const QByteArray *cached = m_cache.object(path))
        return *cached;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray content = file.readAll();
    if (content.isEmpty())
        return std::nullopt;
    // A cover larger than the whole cache is handed out without being kept.
    m_cache.insert(path, new QByteArray(content), std::max<qsizetype>(1, content.size()));
    return content;
}

void CoverFileCache::forget(const QString &path)
{
    m_cache.remove(path);
}

void CoverFileCache::clear()
{
    m_cache.clear();
}
