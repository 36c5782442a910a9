#include "platform/audio/GrowingFileByteSource.h"

#include <unistd.h>

GrowingFileByteSource::GrowingFileByteSource(std::shared_ptr<GrowingFile> file)
    : m_file(std::move(file))
    , m_reader(std::make_shared<QFile>(m_file->path()))
{
    // Opened now: the download may rename the file into the cache before the first read.
    m_reader->open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

GrowingFileByteSource::GrowingFileByteSource(std::shared_ptr<GrowingFile> file, std::shared_ptr<QFile> reader)
    : m_file(std::move(file))
    , m_reader(std::move(reader))
{
}

std::shared_ptr<ByteSource> GrowingFileByteSource::anotherReader() const
{
    return std::make_shared<GrowingFileByteSource>(m_file, m_reader);
}

qint64 GrowingFileByteSource::read(char *data, qint64 maxSize)
{
    qint64 available = 0;
    switch (m_file->waitFor(m_position, &available, [this] { return m_aborted.load(); }, this)) {
    case GrowingFile::Wait::End:
        return 0;
    case GrowingFile::Wait::Failed:
    case GrowingFile::Wait::Aborted:
        return -1;
    case GrowingFile::Wait::Ready:
        break;
    }
    if (!m_reader->isOpen())
        return -1;
    const ssize_t got = ::pread(m_reader->handle(), data, size_t(std::min(maxSize, available)), m_position);
    if (got < 0)
        return -1;
    if (got > 0)
        m_position += got;
    return got;
}

// As in a file, a place past the end may be sought and reads there find the end: a container
// stepping over a chunk whose size runs past the end (a damaged WAV) must end there, as it does
// on disk, not go on reading the next bytes as the chunks that follow.
bool GrowingFileByteSource::seek(qint64 position)
{
    if (position < 0)
        return false;
    m_position = position;
    return true;
}

qint64 GrowingFileByteSource::size() const
{
    return m_file->expectedSize();
}

void GrowingFileByteSource::abort()
{
    m_aborted = true;
    m_file->wakeReaders();
}
