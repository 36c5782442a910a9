/*
 * Builds one MediaItem from a file's tags through MetadataReader. A file without a duration gives
 * nothing; otherwise each field takes the first tag item that carries text, and the ids come from
 * persistentId over strings marked with their kind. releaseDate also serves MusicFolderIndex when
 * it loads, so a stored year and a freshly read one become the same date.
 */
#include "platform/medialibrary/MusicFolderItemReader.h"

#include "platform/MetadataReader.h"
#include "platform/medialibrary/MusicFileArtwork.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtEndian>

#include <cmath>

namespace {

// Matches the key common to all tag formats; an item with that key but no text is passed over, not
// returned.
std::optional<QString> firstText(const QList<MetadataItem> &items, const QString &commonKey)
{
    for (const MetadataItem &item : items) {
        if (item.commonKey == commonKey && item.stringValue)
            return item.stringValue;
    }
    return std::nullopt;
}

// The first item whose key (after the key space) is one of the names, compared without case.
std::optional<QString> textOfKeys(const QList<MetadataItem> &items, std::initializer_list<const char *> keys)
{
    for (const MetadataItem &item : items) {
        // Everything after the first '/': "id3/TPE2" gives "TPE2"; an identifier without '/' gives
        // an empty key that matches no name.
        const QString key = item.identifier.section(QLatin1Char('/'), 1);
        for (const char *name : keys) {
            if (key.compare(QLatin1String(name), Qt::CaseInsensitive) == 0 && item.stringValue)
                return item.stringValue;
        }
    }
    return std::nullopt;
}

qint64 leadingNumber(const std::optional<QString> &text)
{
    // Only digits at the start count: "3/12" gives 3 and "2019-05-01" gives 2019. An absent text,
    // text without leading digits, or more digits than a 64-bit number holds gives 0.
    static const QRegularExpression number(QStringLiteral("^\\s*(\\d+)"));
    const QRegularExpressionMatch match = number.match(text.value_or(QString()));
    return match.hasMatch() ? match.captured(1).toLongLong() : 0;
}

} // namespace

quint64 MusicFolderItemReader::persistentId(const QString &text)
{
    const QByteArray digest = QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256);
    // The digest's first 8 bytes read most significant first, so the id does not depend on the
    // machine's byte order.
    return qFromBigEndian<quint64>(digest.constData());
}

std::optional<QDateTime> MusicFolderItemReader::releaseDate(qint64 year)
{
    // 0 stands for no year: leadingNumber gives it for a missing tag, and the index stores it for
    // a missing date.
    if (year <= 0 || year >= 10000)
        return std::nullopt;
    return QDateTime(QDate(static_cast<int>(year), 1, 1), QTime(0, 0), Qt::LocalTime);
}

std::optional<MediaItem> MusicFolderItemReader::read(const QString &absolutePath)
{
    const QFileInfo file(absolutePath);
    const AssetMetadata metadata = MetadataReader::read(absolutePath);
    if (!metadata.duration)
        return std::nullopt;
    const QList<MetadataItem> items = metadata.metadata.value_or(QList<MetadataItem>());

    MediaItem item;
    item.persistentID = persistentId(absolutePath);
    item.title = firstText(items, QStringLiteral("title")).value_or(file.completeBaseName());
    item.artist = firstText(items, QStringLiteral("artist"));
    item.albumTitle = firstText(items, QStringLiteral("albumName"));
    item.albumArtist = textOfKeys(items, {"TPE2", "aART", "ALBUMARTIST", "album_artist", "Album Artist"});
    // Album artist, else artist, then a newline and the album title. For artist "A" and album "B"
    // that is "A\nB", hashed as "album\nA\nB". The kind prefixes keep an album id apart from an
    // artist id over the same text.
    const QString albumKey = item.albumArtist.value_or(item.artist.value_or(QString())) + QLatin1Char('\n')
        + item.albumTitle.value_or(QString());
    item.albumPersistentID = persistentId(QStringLiteral("album\n") + albumKey);
    item.artistPersistentID = persistentId(QStringLiteral("artist\n") + item.artist.value_or(QString()));
    // A duration that is not finite is kept as 0.
    item.playbackDuration = metadata.duration && std::isfinite(*metadata.duration) ? *metadata.duration : 0.0;
    item.albumTrackNumber = leadingNumber(textOfKeys(items, {"TRCK", "trkn", "TRACKNUMBER", "track"}));
    const qint64 year = leadingNumber(textOfKeys(items, {"TDRC", "TYER", "%A9day", "DATE", "YEAR", "date"}));
    item.releaseDate = releaseDate(year);
    item.dateAdded = file.birthTime().isValid() ? file.birthTime() : file.lastModified();
    item.assetPath = absolutePath;
    item.artwork = std::make_shared<MusicFileArtwork>(absolutePath);
    return item;
}
