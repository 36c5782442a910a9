/*
 * Builds one entry of a WebDAV listing and derives its extension, its audio test and its size text
 * from the name and the byte count. The audio test uses the shared extension list.
 */
#include "models/WebDAVFile.h"

#include "models/ByteCountText.h"
#include "models/SupportedAudioFormats.h"

WebDAVFile::WebDAVFile(QString name, QString path, bool isDirectory, qint64 size,
                       std::optional<QDateTime> modifiedDate, std::optional<QString> contentType, QString id)
    : m_id(std::move(id))
    , m_name(std::move(name))
    , m_path(std::move(path))
    , m_isDirectory(isDirectory)
    , m_size(size)
    , m_modifiedDate(std::move(modifiedDate))
    , m_contentType(std::move(contentType))
{
}

QString WebDAVFile::fileExtension() const
{
    const qsizetype dot = m_name.lastIndexOf(QLatin1Char('.'));
    // Lower-cased text after the last dot, so "Song.FLAC" gives "flac"; a name with no dot gives
    // empty text.
    return dot < 0 ? QString() : m_name.mid(dot + 1).toLower();
}

bool WebDAVFile::isAudioFile() const
{
    // Only the name is tested; isDirectory and the content type play no part.
    return SupportedAudioFormats::isAudioFileName(m_name);
}

QString WebDAVFile::formattedSize() const
{
    return ByteCountText::text(m_size);
}
