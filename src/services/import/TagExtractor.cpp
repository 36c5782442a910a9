/*
 * Builds one Song from an audio file's metadata. An ExtractedTags value starts from the cleaned
 * original name and the fallback names. The common items are applied first and the format-specific
 * tag items second, so the tag items mostly fill what the common pass left at its starting value.
 * The cover and lyrics are then written as side files in the metadata folder, named by the song
 * id, and the song is assembled from the final values. A missing duration, a missing metadata list
 * or a failed side-file write is logged and passed over; none of them stops the song.
 */
#include "services/import/TagExtractor.h"

#include "models/FallbackNames.h"
#include "platform/LogCategories.h"
#include "platform/StoredFileWriter.h"
#include "services/import/ImportedFileNames.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextBoundaryFinder>

#include <cmath>

namespace {

// The working values of one extraction.
struct ExtractedTags
{
    // The title as it stood before any tag was read; applyTagItem compares against it to tell
    // whether the common pass already set a title.
    QString fileNameTitle;
    QString title;
    QString artist = FallbackNames::artist();
    QString album = FallbackNames::album();
    // Stays 0 when the reader gives no duration or a non-finite one.
    double duration = 0;
    qint64 trackNumber = 0;
    std::optional<QByteArray> artwork;
    std::optional<QString> lyrics;
};

bool keyContainsAny(const QString &lowerKey, std::initializer_list<const char *> needles)
{
    // This is a substring match, not a whole-key match, so one identifier can satisfy several of
    // applyTagItem's tests at once.
    if (lowerKey.isEmpty())
        return false;
    for (const char *needle : needles) {
        if (lowerKey.contains(QLatin1String(needle)))
            return true;
    }
    return false;
}

QString firstCharacters(const QString &text, int count)
{
    // Counts user-perceived characters rather than UTF-16 units, so a cut never splits a surrogate
    // pair or a letter from its accent. For count 3 on a two-grapheme text, the third step returns
    // -1 and the whole text comes back.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    for (int i = 0; i < count; ++i) {
        if (graphemes.toNextBoundary() == -1)
            return text;
    }
    return text.left(graphemes.position());
}

// The part before the first "/", when it is an optional sign and ASCII digits that fit 64 bits.
std::optional<qint64> parseTrackText(const QString &text)
{
    static const QRegularExpression number(QStringLiteral("^[+-]?[0-9]+$"));
    // "7/12" gives head "7" and so 7; a text without "/" is its own head.
    const QString head = text.section(QLatin1Char('/'), 0, 0);
    if (!number.match(head).hasMatch())
        return std::nullopt;
    bool ok = false;
    // The pattern accepts digits of any length, so this conversion is what rejects values beyond
    // 64 bits.
    const qint64 value = head.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

std::optional<QString> nonEmptyText(const MetadataItem &item)
{
    // An item with an empty string counts as absent, so it never clears a field already filled.
    if (item.stringValue && !item.stringValue->isEmpty())
        return item.stringValue;
    return std::nullopt;
}

std::optional<QByteArray> nonEmptyBytes(const MetadataItem &item)
{
    if (item.dataValue && !item.dataValue->isEmpty())
        return item.dataValue;
    return std::nullopt;
}

// Takes a non-empty text of the item into the field and says so.
void takeText(const MetadataItem &item, QString &field, const QString &line)
{
    if (auto value = nonEmptyText(item)) {
        field = *value;
        qCInfo(lcImport).noquote() << line + *value;
    }
}

void takeBytes(const MetadataItem &item, std::optional<QByteArray> &field, const QString &line)
{
    if (auto value = nonEmptyBytes(item)) {
        field = *value;
        qCInfo(lcImport).noquote() << line.arg(value->size());
    }
}

void applyCommonItem(const MetadataItem &item, ExtractedTags &tags)
{
    if (item.commonKey.isEmpty())
        return;
    qCInfo(lcImport).noquote() << QStringLiteral("Common key: ") + item.commonKey;
    if (item.commonKey == QLatin1String("title")) {
        takeText(item, tags.title, QStringLiteral("✓ Title from common: "));
    } else if (item.commonKey == QLatin1String("artist")) {
        takeText(item, tags.artist, QStringLiteral("✓ Artist from common: "));
    } else if (item.commonKey == QLatin1String("creator")) {
        // Creator is a second choice: it is skipped once any artist is set, while a later "artist"
        // item still overwrites a creator value.
        if (tags.artist != FallbackNames::artist())
            return;
        takeText(item, tags.artist, QStringLiteral("✓ Artist (creator) from common: "));
    } else if (item.commonKey == QLatin1String("albumName")) {
        takeText(item, tags.album, QStringLiteral("✓ Album from common: "));
    } else if (item.commonKey == QLatin1String("artwork"))
        takeBytes(item, tags.artwork, QStringLiteral("✓ Artwork from common: %1 bytes"));
}

// The six independent tests of one tag item; each sees what the tests before it left.
void applyTagItem(const MetadataItem &item, ExtractedTags &tags)
{
    const QString key = item.identifier.toLower();
    // The title is replaced only while it still equals the file-name title. A title from the
    // common pass therefore wins, and the first matching tag item whose title differs from the
    // file-name title stops later ones.
    if (tags.title == tags.fileNameTitle && keyContainsAny(key, {"tit2", "nam"}))
        takeText(item, tags.title, QStringLiteral("✓ Title from ID3: "));
    // Artist and album use the fallback names as their unset marker, so a real tag whose text
    // equals a fallback name leaves the field open to later items.
    if (tags.artist == FallbackNames::artist() && keyContainsAny(key, {"tpe1", "tpe2", "art"}))
        takeText(item, tags.artist, QStringLiteral("✓ Artist from ID3: "));
    if (tags.album == FallbackNames::album() && keyContainsAny(key, {"talb", "alb"}))
        takeText(item, tags.album, QStringLiteral("✓ Album from ID3: "));
    if (!tags.artwork && keyContainsAny(key, {"apic", "pic", "covr", "artwork"}))
        takeBytes(item, tags.artwork, QStringLiteral("✓ Artwork from ID3: %1 bytes"));
    if (!tags.lyrics && keyContainsAny(key, {"uslt", "sylt", "lyr"})) {
        if (auto value = nonEmptyText(item)) {
            tags.lyrics = *value;
            // The log shows only the first 50 graphemes, with "..." added even when the lyrics are
            // shorter.
            qCInfo(lcImport).noquote() << QStringLiteral("✓ Lyrics from ID3: ") + firstCharacters(*value, 50) + QStringLiteral("...");
        }
    }
    // Nothing guards the track number, so the last parseable track item wins; an unparseable one
    // leaves the earlier value.
    if (keyContainsAny(key, {"trck", "trkn"}) && item.stringValue) {
        if (auto track = parseTrackText(*item.stringValue))
            tags.trackNumber = *track;
    }
}

void printSummary(const ExtractedTags &tags)
{
    qCInfo(lcImport).noquote() << QStringLiteral("=== Final Extracted Metadata ===");
    qCInfo(lcImport).noquote() << QStringLiteral("Title: ") + tags.title;
    qCInfo(lcImport).noquote() << QStringLiteral("Artist: ") + tags.artist;
    qCInfo(lcImport).noquote() << QStringLiteral("Album: ") + tags.album;
    qCInfo(lcImport).noquote() << (tags.artwork ? QStringLiteral("Artwork: %1 bytes").arg(tags.artwork->size()) : QStringLiteral("Artwork: none"));
    qCInfo(lcImport).noquote() << (tags.lyrics ? QStringLiteral("Lyrics: yes") : QStringLiteral("Lyrics: none"));
}

// Atomic: a reader never sees half a file, and a failed write leaves the previous one.
bool writeSideFile(const QString &path, const QByteArray &bytes, QString *error)
{
    return StoredFileWriter::writeFile(path, bytes, QStringLiteral("歌曲的封面和歌词"), error);
}

} // namespace

TagExtractor::TagExtractor(QString metadataDirectory)
    : m_metadataDirectory(std::move(metadataDirectory))
{
}

Song TagExtractor::extractMetadata(const QString &path, const QString &originalName) const
{
    return songFromMetadata(MetadataReader::read(path), path, originalName);
}

Song TagExtractor::songFromMetadata(const AssetMetadata &asset, const QString &path, const QString &originalName) const
{
    ExtractedTags tags;
    tags.fileNameTitle = ImportedFileNames::cleanFileName(originalName);
    tags.title = tags.fileNameTitle;

    // NaN or infinite durations become 0.
    if (asset.duration)
        tags.duration = std::isfinite(*asset.duration) ? *asset.duration : 0.0;
    else
        qCInfo(lcImport).noquote() << QStringLiteral("Failed to get duration: ") + asset.durationError;

    if (asset.commonMetadata) {
        qCInfo(lcImport).noquote() << QStringLiteral("Common metadata items: %1").arg(asset.commonMetadata->size());
        for (const MetadataItem &item : *asset.commonMetadata)
            applyCommonItem(item, tags);
    } else {
        qCInfo(lcImport).noquote() << QStringLiteral("Failed to load common metadata: ") + asset.metadataError;
    }

    if (asset.metadata) {
        qCInfo(lcImport).noquote() << QStringLiteral("All metadata items: %1").arg(asset.metadata->size());
        for (const MetadataItem &item : *asset.metadata)
            applyTagItem(item, tags);
    } else {
        qCInfo(lcImport).noquote() << QStringLiteral("Failed to load metadata: ") + asset.metadataError;
    }

    printSummary(tags);

    const QString songId = ImportedFileNames::songId(path);
    // Derived from the album text alone, so every song with the same album text, including the
    // fallback album, gets the same album id.
    const QString albumId = QStringLiteral("album_") + ImportedFileNames::stableHash(tags.album);
    const QDir metadataDirectory(m_metadataDirectory);

    std::optional<QUrl> artworkURL;
    // The song keeps the cover bytes only when the cover file could not be written; on success it
    // gets the file URL instead.
    std::optional<QByteArray> artworkData = tags.artwork;
    if (tags.artwork) {
        const QString coverPath = metadataDirectory.filePath(songId + QStringLiteral("_artwork.jpg"));
        QString error;
        if (writeSideFile(coverPath, *tags.artwork, &error)) {
            artworkURL = QUrl::fromLocalFile(coverPath);
            artworkData.reset();
        } else {
            qCInfo(lcImport).noquote() << QStringLiteral("Failed to save artwork: ") + error;
        }
    }
    // A lyrics write failure is only logged; the lyrics text still goes into the song either way.
    if (tags.lyrics) {
        QString error;
        if (!writeSideFile(metadataDirectory.filePath(songId + QStringLiteral("_lyrics.lrc")), tags.lyrics->toUtf8(),
                           &error))
            qCInfo(lcImport).noquote() << QStringLiteral("Failed to save lyrics: ") + error;
    }

    Song song(Song::Source::Imported, songId, tags.title, tags.artist, tags.album, albumId, tags.duration, tags.trackNumber,
              QDateTime::currentDateTimeUtc(), artworkURL, QUrl::fromLocalFile(path), tags.lyrics, artworkData);
    // The revision is the first 16 hex digits of the SHA-256 of the cover bytes, set only when a
    // cover file was written, so a new cover under the same song id gives a new revision.
    if (artworkURL)
        song.setArtworkRevision(QString::fromLatin1(
            QCryptographicHash::hash(*tags.artwork, QCryptographicHash::Sha256).toHex().left(16)));
    return song;
}
