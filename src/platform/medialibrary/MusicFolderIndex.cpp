#include "platform/medialibrary/MusicFolderIndex.h"

#include "models/SharedTexts.h"
#include "platform/AppPaths.h"
#include "platform/LogCategories.h"
#include "platform/StoredFileWriter.h"
#include "platform/medialibrary/MusicFileArtwork.h"
#include "platform/medialibrary/MusicFolderItemReader.h"

#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

constexpr quint32 kMagic = 0x4c594d49; // "LYMI"
// Raised whenever an entry's fields or their meaning change: an older index is then rebuilt.
constexpr quint32 kFormatVersion = 2;
// Its entries are those of version 2; it only lacks the mount-point mark, read as "not one".
constexpr quint32 kFormatWithoutMountMark = 1;
constexpr QDataStream::Version kStreamVersion = QDataStream::Qt_6_4;

// An absent text is written as Qt's null string, which reads back as null; an empty tag stays
// an empty, non-null text.
void writeText(QDataStream &out, const std::optional<QString> &text)
{
    out << (text ? (text->isNull() ? QString(QLatin1String("")) : *text) : QString());
}

std::optional<QString> readText(QDataStream &in)
{
    QString text;
    in >> text;
    return text.isNull() ? std::nullopt : std::optional<QString>(text);
}

// A relative path as the folder walk gives them: never absolute, never stepping out.
bool staysInside(const QString &relative)
{
    if (relative.isEmpty() || relative.startsWith(QLatin1Char('/')))
        return false;
    for (QStringView part : QStringView(relative).split(QLatin1Char('/'))) {
        if (part.isEmpty() || part == u"." || part == u"..")
            return false;
    }
    return true;
}

// The folder whatever spelling it was given in ("~/Music/" and "~/Music" are one folder), and the
// start of its files' paths: that ends in exactly one "/", for the root folder "/" too.
struct FolderSpelling
{
    explicit FolderSpelling(const QString &musicFolder)
        : folder(QDir::cleanPath(musicFolder))
        , pathPrefix(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'))
    {
    }

    QString folder;
    QString pathPrefix;
};

} // namespace

MusicFolderIndex::MusicFolderIndex(QString filePath, QString musicFolder)
    : m_filePath(std::move(filePath))
    , m_musicFolder(std::move(musicFolder))
{
}

QByteArray MusicFolderIndex::encode(const QString &musicFolder, const QList<IndexedMusicFile> &files, bool mountPoint)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(kStreamVersion);
    const FolderSpelling spelling(musicFolder);
    out << kMagic << kFormatVersion << spelling.folder << mountPoint << quint32(files.size());
    for (const IndexedMusicFile &file : files) {
        const MediaItem &item = file.item;
        out << file.path.mid(spelling.pathPrefix.size()) << file.size << file.modifiedMs << item.persistentID;
        writeText(out, item.title);
        writeText(out, item.artist);
        writeText(out, item.albumTitle);
        writeText(out, item.albumArtist);
        out << item.albumPersistentID << item.artistPersistentID << item.playbackDuration << item.albumTrackNumber
            << qint32(item.releaseDate ? item.releaseDate->date().year() : 0)
            << item.dateAdded.toMSecsSinceEpoch();
    }
    return bytes;
}

MusicFolderIndex::Loaded MusicFolderIndex::decode(const QByteArray &bytes, const QString &musicFolder)
{
    Loaded damaged{Outcome::damaged, {}};
    QDataStream in(bytes);
    in.setVersion(kStreamVersion);
    quint32 magic = 0;
    quint32 version = 0;
    QString folder;
    bool mountPoint = false;
    quint32 count = 0;
    in >> magic >> version >> folder;
    if (version == kFormatVersion)
        in >> mountPoint;
    in >> count;
    if (in.status() != QDataStream::Ok || magic != kMagic
        || (version != kFormatVersion && version != kFormatWithoutMountMark))
        return damaged;
    const FolderSpelling spelling(musicFolder);
    if (folder != spelling.folder)
        return Loaded{Outcome::otherFolder, {}};
    Loaded loaded{Outcome::loaded, {}, mountPoint};
    // Every entry takes well over 64 bytes: a count beyond that is damage, not a reason to
    // reserve gigabytes.
    loaded.files.reserve(qMin<qsizetype>(count, bytes.size() / 64));
    SharedTexts texts;
    for (quint32 index = 0; index < count; ++index) {
        IndexedMusicFile file;
        MediaItem &item = file.item;
        QString relative;
        qint32 year = 0;
        qint64 dateAddedMs = 0;
        in >> relative >> file.size >> file.modifiedMs >> item.persistentID;
        item.title = readText(in);
        item.artist = readText(in);
        item.albumTitle = readText(in);
        item.albumArtist = readText(in);
        item.shareNames(texts);
        in >> item.albumPersistentID >> item.artistPersistentID >> item.playbackDuration >> item.albumTrackNumber
            >> year >> dateAddedMs;
        if (in.status() != QDataStream::Ok || !staysInside(relative))
            return damaged;
        file.path = spelling.pathPrefix + relative;
        item.releaseDate = MusicFolderItemReader::releaseDate(year);
        item.dateAdded = QDateTime::fromMSecsSinceEpoch(dateAddedMs);
        item.assetPath = file.path;
        item.artwork = std::make_shared<MusicFileArtwork>(file.path);
        loaded.files.append(std::move(file));
    }
    if (!in.atEnd())
        return damaged;
    return loaded;
}

MusicFolderIndex::Loaded MusicFolderIndex::load() const
{
    QFile file(m_filePath);
    if (!file.exists())
        return Loaded{};
    Loaded loaded;
    if (file.open(QIODevice::ReadOnly))
        loaded = decode(file.readAll(), m_musicFolder);
    else
        loaded.outcome = Outcome::damaged;
    if (loaded.outcome == Outcome::damaged)
        setAside();
    return loaded;
}

bool MusicFolderIndex::save(const QList<IndexedMusicFile> &files, bool mountPoint) const
{
    if (!AppPaths::ensureDirectory(QFileInfo(m_filePath).absolutePath()))
        return false;
    return StoredFileWriter::writeFile(m_filePath, encode(m_musicFolder, files, mountPoint), QStringLiteral("音乐文件夹索引"));
}

// When the damaged index cannot even be renamed, the next save replaces it: it holds nothing the
// folder cannot give again.
void MusicFolderIndex::setAside() const
{
    const QString aside = m_filePath + QStringLiteral(".unreadable-")
        + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmsszzz"));
    if (QFile::rename(m_filePath, aside))
        qCWarning(lcLibrary).noquote() << "⚠️ 无法读取的音乐文件夹索引已另存为" << aside;
    else
        qCWarning(lcLibrary).noquote() << "⚠️ 无法另存无法读取的音乐文件夹索引，将重新扫描:" << m_filePath;
}
