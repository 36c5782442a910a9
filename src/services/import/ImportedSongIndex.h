#pragma once

#include "models/Song.h"

#include <QList>
#include <QString>

class SharedTexts;

// The file "index.json" of the import store: one JSON array with one object per imported song.
// The cover bytes are not stored: a song read back carries the address of its cover file, and
// the bytes are read when first needed.
//
// Reading recomputes every song's id from its audio file's name and its album id from its
// album; an entry whose id changed is reported so that the caller rewrites the index.
//
// Writing goes through StoredFileWriter: a failed write (a full disk) leaves the old file as it
// was. A stored index that cannot be read is kept aside under a new name before anything else can
// be written, and when that is not possible the index is never written in this run, so one torn
// file never empties the library. Entries that do not read (not an object, a required key
// missing) are skipped one by one; the others are kept. Main thread.
class ImportedSongIndex
{
public:
    explicit ImportedSongIndex(QString metadataDirectory);

    struct LoadResult
    {
        // Absent when there was no index to read, or it could not be read.
        std::optional<QList<Song>> songs;
        // Some stored id differed from the recomputed one.
        bool idsMigrated = false;
        // There was an index, but it did not read as a list at all (torn, zeroed, overwritten).
        bool damaged = false;
    };

    LoadResult load();
    // False (and a log line) when the file could not be written.
    bool save(const QList<Song> &songs);

    QString filePath() const;
    // Empty for an id that would lead out of the metadata folder.
    QString coverFilePath(const QString &songId) const;
    QString lyricsFilePath(const QString &songId) const;

private:
    struct EntryOutcome
    {
        bool idMigrated = false;
        // A required key is missing or of another type.
        bool malformed = false;
    };

    QString sideFilePath(const QString &songId, const QString &suffix) const;
    void keepAside(bool keepOriginal);
    // Names equal to those of songs read before share their strings through texts.
    std::optional<Song> songFromEntry(const QJsonObject &entry, SharedTexts &texts, EntryOutcome *outcome) const;

    QString m_metadataDirectory;
    bool m_writable = true;
};
