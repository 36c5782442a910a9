#pragma once

#include <QList>
#include <QString>

// An import store filled without importing: one silent 30-second WAV file per song (hard links of one
// file, so thousands cost no space) in the documents folder and an "index.json" naming them, as the
// store writes it. The next LocalMusicImportService made on these folders lists the songs.
class ImportedLibraryFixture
{
public:
    struct Entry
    {
        QString title;
        QString artist;
        QString album;
        qint64 trackNumber = 0;
    };

    // Writes the files and the index; false when a file could not be written.
    static bool write(const QString &documentsDirectory, const QString &applicationSupportDirectory,
                      const QList<Entry> &entries);
    // Songs "歌曲 i" by 300 artists over 1,500 albums, as a large library spreads them.
    static QList<Entry> generated(qsizetype count);
};
