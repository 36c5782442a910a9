/*
 * Reads a local file for the decoder through one QFile opened read-only at construction; abort()
 * sets an atomic flag that makes every later read fail, and anotherReader() opens the same path
 * again, so each reader keeps its own offset.
 */
#include "platform/audio/FileByteSource.h"

#include <QFileInfo>

FileByteSource::FileByteSource(const QString &path)
    : m_file(path)
{
    m_file.open(QIODevice::ReadOnly);
}

qint64 FileByteSource::read(char *data, qint64 maxSize)
{
    if (m_aborted.load(std::memory_order_relaxed))
        return -1;
    return m_file.read(data, maxSize);
}

bool FileByteSource::seek(qint64 position)
{
    return m_file.seek(position);
}

std::shared_ptr<ByteSource> FileByteSource::anotherReader() const
{
    auto reader = std::make_shared<FileByteSource>(m_file.fileName());
    // Gives nullptr when the second opening fails, rather than a source whose reads would all
    // fail.
    return reader->isOpen() ? reader : nullptr;
}

qint64 FileByteSource::size() const
{
    return m_file.size();
}

QString FileByteSource::failureText() const
{
    const QFileInfo info(m_file.fileName());
    if (!info.exists())
        return QStringLiteral("文件不存在");
    if (!info.isFile())
        return QStringLiteral("不是文件");
    if (!info.isReadable())
        return QStringLiteral("没有读取权限");
    return QStringLiteral("无法读取文件");
}
