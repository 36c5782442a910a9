#include "services/import/ImportedSongIndex.h"

#include "models/SharedTexts.h"
#include "platform/LogCategories.h"
#include "platform/StoredFileWriter.h"
#include "services/import/ImportedFileNames.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace {

double finiteOrZero(double value)
{
    return std::isfinite(value) ? value : 0.0;
}

QString pathOf(const std::optional<QUrl> &url)
{
    return url ? url->toLocalFile() : QString();
}

QJsonObject entryFromSong(const Song &song)
{
    QJsonObject entry{
        {QStringLiteral("id"), song.id()},
        {QStringLiteral("title"), song.title()},
        {QStringLiteral("artist"), song.artist()},
        {QStringLiteral("album"), song.album()},
        {QStringLiteral("albumId"), song.albumId()},
        {QStringLiteral("duration"), finiteOrZero(song.duration())},
        {QStringLiteral("trackNumber"), song.trackNumber()},
        {QStringLiteral("dateAdded"), static_cast<double>(song.dateAdded().toMSecsSinceEpoch()) / 1000.0},
        {QStringLiteral("assetURL"), pathOf(song.assetURL())},
        {QStringLiteral("artworkURL"), pathOf(song.artworkURL())},
        // A cover kept only in its file counts as a cover too.
        {QStringLiteral("hasArtwork"), song.artworkData().has_value() || song.artworkURL().has_value()},
        {QStringLiteral("hasLyrics"), song.embeddedLyrics().has_value() && !song.embeddedLyrics()->isEmpty()},
    };
    if (song.embeddedLyrics())
        entry.insert(QStringLiteral("embeddedLyrics"), *song.embeddedLyrics());
    if (!song.artworkRevision().isEmpty())
        entry.insert(QStringLiteral("artworkRevision"), song.artworkRevision());
    return entry;
}

// A stored path as a file address can take it: "///a" or "/a/./b" would otherwise read as an
// address with a host, or with dots, and lose the file (and with it the song's id).
QString storedPath(const QJsonValue &value)
{
    const QString path = value.toString();
    return path.isEmpty() ? path : QDir::cleanPath(path);
}

bool isWholeNumber(const QJsonValue &value)
{
    if (!value.isDouble())
        return false;
    const double number = value.toDouble();
    return std::isfinite(number) && std::trunc(number) == number && std::fabs(number) < 9.2e18;
}

} // namespace

ImportedSongIndex::ImportedSongIndex(QString metadataDirectory)
    : m_metadataDirectory(std::move(metadataDirectory))
{
}

QString ImportedSongIndex::filePath() const
{
    return QDir(m_metadataDirectory).filePath(QStringLiteral("index.json"));
}

// Lookups take any song, and ids of other sources come from servers: an id that would lead
// out of the metadata folder names no side file.
QString ImportedSongIndex::sideFilePath(const QString &songId, const QString &suffix) const
{
    if (songId.contains(QLatin1Char('/')) || songId.contains(QChar()))
        return QString();
    return QDir(m_metadataDirectory).filePath(songId + suffix);
}

QString ImportedSongIndex::coverFilePath(const QString &songId) const
{
    return sideFilePath(songId, QStringLiteral("_artwork.jpg"));
}

QString ImportedSongIndex::lyricsFilePath(const QString &songId) const
{
    return sideFilePath(songId, QStringLiteral("_lyrics.lrc"));
}

bool ImportedSongIndex::save(const QList<Song> &songs)
{
    if (!m_writable) {
        qCWarning(lcImport).noquote() << "⚠️ 歌曲索引未写入: 无法读取的旧索引未能另存";
        return false;
    }
    QJsonArray entries;
    for (const Song &song : songs)
        entries.append(entryFromSong(song));
    QString failure;
    if (!StoredFileWriter::writeFile(filePath(), QJsonDocument(entries).toJson(QJsonDocument::Compact),
                                     QStringLiteral("歌曲索引"), &failure)) {
        qCWarning(lcImport).noquote() << "⚠️ 歌曲索引写入失败:" << failure;
        return false;
    }
    return true;
}

// Keeps a stored index the program cannot use under a new name: renamed when it is unreadable
// as a whole, copied when only some entries were unreadable (the rest is still in use).
void ImportedSongIndex::keepAside(bool keepOriginal)
{
    const QString aside = filePath() + QStringLiteral(".unreadable-")
        + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmsszzz"));
    const bool kept = keepOriginal ? QFile::copy(filePath(), aside) : QFile::rename(filePath(), aside);
    if (kept) {
        qCWarning(lcImport).noquote() << "⚠️ 无法读取的歌曲索引已另存为" << aside;
    } else {
        m_writable = false;
        qCWarning(lcImport).noquote() << "⚠️ 无法另存无法读取的歌曲索引，本次运行不再写入索引:" << filePath();
    }
}

ImportedSongIndex::LoadResult ImportedSongIndex::load()
{
    LoadResult result = read();
    if (result.songs)
        checkFiles(*result.songs, result.formerIds);
    return result;
}

bool ImportedSongIndex::checkFiles(QList<Song> &songs, const QHash<QString, QString> &formerIds) const
{
    const qsizetype before = songs.size();
    songs.removeIf([](const Song &song) {
        return song.assetURL() && !QFileInfo::exists(song.assetURL()->toLocalFile());
    });
    bool changed = songs.size() != before;
    // The stored cover wins, then a cover file under the song's id, then one under its former id.
    for (qsizetype i = 0; i < songs.size(); ++i) {
        const Song &song = songs.at(i);
        if (song.artworkURL() && QFileInfo(song.artworkURL()->toLocalFile()).isFile())
            continue;
        for (const QString &id : {song.id(), formerIds.value(song.id())}) {
            if (id.isEmpty() || !QFileInfo(coverFilePath(id)).isFile())
                continue;
            const QUrl cover = QUrl::fromLocalFile(coverFilePath(id));
            if (song.artworkURL() != cover) {
                songs[i].setArtworkURL(cover);
                changed = true;
            }
            break;
        }
    }
    return changed;
}

ImportedSongIndex::LoadResult ImportedSongIndex::read()
{
    LoadResult result;
    QFile file(filePath());
    if (!file.exists())
        return result;
    if (!file.open(QIODevice::ReadOnly)) {
        keepAside(false);
        result.damaged = true;
        return result;
    }
    QJsonParseError error;
    // One parse and one array, read in place: the index of a large library is never copied.
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    file.close();
    if (!document.isArray()) {
        keepAside(false);
        result.damaged = true;
        return result;
    }

    const QJsonArray entries = document.array();
    QList<Song> songs;
    songs.reserve(entries.size());
    bool someUnreadable = false;
    SharedTexts texts;
    for (const QJsonValue &value : entries) {
        // One entry that is not a song takes no other with it.
        if (!value.isObject()) {
            someUnreadable = true;
            continue;
        }
        EntryOutcome outcome;
        if (std::optional<Song> song = songFromEntry(value.toObject(), texts, &outcome)) {
            if (outcome.formerId) {
                result.idsMigrated = true;
                result.formerIds.insert(song->id(), *outcome.formerId);
            }
            songs.append(std::move(*song));
        }
        someUnreadable = someUnreadable || outcome.malformed;
    }
    if (someUnreadable) {
        qCWarning(lcImport).noquote() << "⚠️ 歌曲索引中有无法读取的条目，已跳过";
        keepAside(true);
    }
    result.songs = std::move(songs);
    return result;
}

std::optional<Song> ImportedSongIndex::songFromEntry(const QJsonObject &entry, SharedTexts &texts,
                                                     EntryOutcome *outcome) const
{
    const QJsonValue title = entry.value(QStringLiteral("title"));
    const QJsonValue artist = entry.value(QStringLiteral("artist"));
    const QJsonValue album = entry.value(QStringLiteral("album"));
    const QJsonValue duration = entry.value(QStringLiteral("duration"));
    const QJsonValue assetPath = entry.value(QStringLiteral("assetURL"));
    if (!title.isString() || !artist.isString() || !album.isString() || !duration.isDouble() || !assetPath.isString()) {
        outcome->malformed = true;
        return std::nullopt;
    }

    const QJsonValue trackValue = entry.value(QStringLiteral("trackNumber"));
    const qint64 trackNumber = isWholeNumber(trackValue) ? static_cast<qint64>(trackValue.toDouble()) : 0;
    const QJsonValue dateValue = entry.value(QStringLiteral("dateAdded"));
    // Beyond about thirty million years the milliseconds no longer fit the date's counter: such a
    // value is as unreadable as a missing one.
    constexpr double largestDateSeconds = 1e15;
    const QDateTime dateAdded = dateValue.isDouble() && std::abs(dateValue.toDouble()) <= largestDateSeconds
        ? QDateTime::fromMSecsSinceEpoch(std::llround(dateValue.toDouble() * 1000.0), Qt::UTC)
        : QDateTime::currentDateTimeUtc();

    const QString audioPath = storedPath(assetPath);
    std::optional<QUrl> assetURL;
    if (!audioPath.isEmpty())
        assetURL = QUrl::fromLocalFile(audioPath);
    const QString newId = ImportedFileNames::songId(audioPath);
    const QString albumId = texts.shared(QStringLiteral("album_") + ImportedFileNames::stableHash(album.toString()));
    const QJsonValue storedId = entry.value(QStringLiteral("id"));
    const QString oldId = storedId.isString() ? storedId.toString() : QString();
    if (oldId != newId) {
        outcome->formerId = oldId;
        qCInfo(lcImport).noquote() << QStringLiteral("🔄 迁移歌曲ID: ") + title.toString();
        qCInfo(lcImport).noquote() << QStringLiteral("  - 旧ID: ") + oldId;
        qCInfo(lcImport).noquote() << QStringLiteral("  - 新ID: ") + newId;
    }

    // The cover stays in its file; only its address is kept (checkFiles looks for it).
    std::optional<QUrl> artworkURL;
    if (const QString coverPath = storedPath(entry.value(QStringLiteral("artworkURL"))); !coverPath.isEmpty())
        artworkURL = QUrl::fromLocalFile(coverPath);

    const QJsonValue lyrics = entry.value(QStringLiteral("embeddedLyrics"));
    Song song(Song::Source::Imported, newId, title.toString(), texts.shared(artist.toString()), texts.shared(album.toString()), albumId,
              finiteOrZero(duration.toDouble()),
              trackNumber, dateAdded, artworkURL, assetURL,
              lyrics.isString() ? std::optional<QString>(lyrics.toString()) : std::nullopt);
    if (artworkURL)
        song.setArtworkRevision(entry.value(QStringLiteral("artworkRevision")).toString());
    return song;
}
