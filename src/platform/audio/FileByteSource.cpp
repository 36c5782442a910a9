#include "platform/audio/FileByteSource.h"

FileByteSource::FileByteSource(const QString &path)
    : m_file(path)
{
    m_file.open(QIODevice::ReadOnly);
}

qint64 FileByteSource::read(char *data, qint64 maxSize)
{
    return m_file.read(data, maxSize);
}

bool FileByteSource::seek(qint64 position)
{
    return m_file.seek(position);
}

qint64 FileByteSource::size() const
{
    return m_file.size();
}
