#pragma once

#include "platform/medialibrary/IndexedMusicFile.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// The kept index of the music folder: one binary file (Qt's data stream: a magic number, the
// format version, the folder it describes, whether that folder was a mount point, then one entry
// per audio file with its size, modification time and tags; paths relative to the folder). No cover is stored: covers are read
// from the audio files when a screen asks for one.
//
// Loading it replaces reading the tags of every file at start; the check that follows reads only
// what changed. Everything in it can be made again from the folder, so an index that cannot be
// read costs one full scan: it is set aside under a new name (for a look at what went wrong) and
// the next save writes a fresh one. An index of another folder is ignored and replaced.
//
// Saving writes a temporary file and renames it into place once the flush succeeded, so a full
// disk or a crash leaves the old index whole. Any thread; one object per call site.
class MusicFolderIndex
{
public:
    MusicFolderIndex(QString filePath, QString musicFolder);

    enum class Outcome {
        loaded,      // the files are the index's
        missing,     // there is no index yet
        otherFolder, // the index describes another folder
        damaged,     // truncated or not an index: set aside
    };
    struct Loaded
    {
        Outcome outcome = Outcome::missing;
        QList<IndexedMusicFile> files;
        // A disk or share was mounted on the folder (or meant to be) when it was indexed.
        bool mountPoint = false;
    };

    Loaded load() const;
    // False (and a log line) when the index could not be written; the old one stays.
    bool save(const QList<IndexedMusicFile> &files, bool mountPoint = false) const;

    const QString &filePath() const { return m_filePath; }

    // The file's bytes for this folder, and back (decode sets nothing aside).
    static QByteArray encode(const QString &musicFolder, const QList<IndexedMusicFile> &files,
                             bool mountPoint = false);
    static Loaded decode(const QByteArray &bytes, const QString &musicFolder);

private:
    void setAside() const;

    QString m_filePath;
    QString m_musicFolder;
};
