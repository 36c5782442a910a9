#include "support/ImportedLibraryFixture.h"

#include "services/import/ImportedFileNames.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QtEndian>

#include <unistd.h>

namespace {

// Half a minute of 8 kHz mono silence: long enough that nothing ends while a test looks.
QByteArray silentWav()
{
    const quint32 dataSize = 30 * 16000;
    QByteArray bytes("RIFF");
    const auto append32 = [&bytes](quint32 value) {
        char raw[4];
        qToLittleEndian(value, raw);
        bytes.append(raw, 4);
    };
    const auto append16 = [&bytes](quint16 value) {
        char raw[2];
        qToLittleEndian(value, raw);
        bytes.append(raw, 2);
    };
    append32(36 + dataSize);
    bytes.append("WAVEfmt ");
    append32(16);
    append16(1);
    append16(1);
    append32(8000);
    append32(16000);
    append16(2);
    append16(16);
    bytes.append("data");
    append32(dataSize);
    bytes.append(QByteArray(dataSize, '\0'));
    return bytes;
}

bool writeFile(const QString &path, const QByteArray &content)
{
    QSaveFile file(path);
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
    if (!writeFile(original, silentWav()))
        return false;
    QJsonArray index;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const Entry &entry = entries.at(i);
        const QString name = QStringLiteral("%1_%2.wav").arg(ImportedFileNames::stableHash(QString::number(i))).arg(i);
        const QString audio = QDir(documentsDirectory).filePath(name);
        if (::link(QFile::encodeName(original).constData(), QFile::encodeName(audio).constData()) != 0)
            return false;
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
