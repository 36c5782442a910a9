/*
 * Builds an import store on disk. One silent WAV is written once into the metadata folder. Each
 * entry gets a hard link to it in the documents folder under a hashed name, and a compact
 * index.json in the metadata folder lists the entries with their tags.
 */
#include "support/ImportedLibraryFixture.h"

#include "services/import/ImportedFileNames.h"
#include "support/SilentWav.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <unistd.h>

namespace {

bool writeFile(const QString &path, const QByteArray &content)
{
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and commit renames it into place, so a failed write
    // leaves no partial file.
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size() && file.commit();
}

} // namespace

bool ImportedLibraryFixture::write(const QString &documentsDirectory, const QString &applicationSupportDirectory,
                                   const QList<Entry> &entries)
{
    const QString metadata = QDir(applicationSupportDirectory).filePath(QStringLiteral("LocalMusic"));
    if (!QDir().mkpath(documentsDirectory) || !QDir().mkpath(metadata))
        return false;
    const QString original = QDir(metadata).filePath(QStringLiteral("fixture-original.wav"));
    if (!writeFile(original, silentWav(30)))
        return false;
    QJsonArray index;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const Entry &entry = entries.at(i);
        // The name comes from the entry's position: entry 5 becomes stableHash("5") + "_5.wav",
        // and the position suffix keeps names distinct.
        const QString name = QStringLiteral("%1_%2.wav").arg(ImportedFileNames::stableHash(QString::number(i))).arg(i);
        const QString audio = QDir(documentsDirectory).filePath(name);
        // link fails when the name already exists, so writing twice into the same documents folder
        // returns false.
        if (::link(QFile::encodeName(original).constData(), QFile::encodeName(audio).constData()) != 0)
            return false;
        // The id is the hash of the file name, and dateAdded rises by one per entry so the entries
        // keep their order.
        index.append(QJsonObject{{QStringLiteral("id"), ImportedFileNames::stableHash(name)},
                                 {QStringLiteral("title"), entry.title},
                                 {QStringLiteral("artist"), entry.artist},
                                 {QStringLiteral("album"), entry.album},
                                 {QStringLiteral("duration"), 30.0},
                                 {QStringLiteral("trackNumber"), entry.trackNumber},
                                 {QStringLiteral("dateAdded"), 1.7e9 + double(i)},
                                 {QStringLiteral("assetURL"), audio},
                                 {QStringLiteral("hasArtwork"), false},
                                 {QStringLiteral("hasLyrics"), false}});
    }
    // The index is written last, only after every audio link exists.
    return writeFile(QDir(metadata).filePath(QStringLiteral("index.json")),
                     QJsonDocument(index).toJson(QJsonDocument::Compact));
}

QList<ImportedLibraryFixture::Entry> ImportedLibraryFixture::generated(qsizetype count)
{
    QList<Entry> entries;
    entries.reserve(count);
    for (qsizetype i = 0; i < count; ++i)
        entries.append(Entry{QStringLiteral("歌曲 %1").arg(i), QStringLiteral("歌手 %1").arg(i % 300),
                             QStringLiteral("专辑 %1").arg(i % 1500), i % 12 + 1});
    return entries;
}
