#pragma once

#include "models/Song.h"

#include <QHash>
#include <QList>
#include <QString>

class SharedTexts;

// The file "index.json" of the import store: one JSON array with one object per imported song.
// The cover bytes are not stored: a song read back carries the address of its cover file, and
// the bytes are read when first needed.
//
// Reading recomputes every song's id from its audio file's name and its album id from its
// album; an entry whose id changed is reported so that the caller rewrites the index. Reading
// looks at no file but the index itself, so a large library is listed at once; checking the
// songs' files (checkFiles) is a second step: a song whose audio file is gone leaves the list,
// and a song whose stored cover is not there takes the cover file kept under its id.
//
// Writing goes through StoredFileWriter: a failed write (a full disk) leaves the old file as it
// was. A stored index that cannot be read is kept aside under a new name before anything else can
// be written, and when that is not possible the index is never written in this run, so one torn
// file never empties the library. Entries that do not read (not an object, a required key
// missing) are skipped one by one; the others are kept. One thread at a time; checkFiles may run
// on any thread, beside the others.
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
        // The stored id of each song whose id changed, by its new id: its cover file may still
        // carry the old one.
        QHash<QString, QString> formerIds;
    };

    // The songs of the index as stored, their files not yet checked.
    LoadResult read();
    // Drops the songs whose audio file is gone and finds the cover files of songs whose stored
    // cover is missing; true when that changed the list.
    bool checkFiles(QList<Song> &songs, const QHash<QString, QString> &formerIds) const;
    // Both steps at once.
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
        // The stored id, when it differs from the one made again.
        std::optional<QString> formerId;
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
