#pragma once

#include "platform/medialibrary/IndexedMusicFile.h"
#include "platform/medialibrary/MusicFolderIndex.h"
#include "platform/medialibrary/MusicLibraryContents.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

// The work of one check of the music folder (SystemMusicLibrary::scan), in the order it is done:
// plan() lists the folder and compares it with what is known, the tags of the files it names are
// read (readBatch(), several batches at once), and gather() puts the records together. Each runs
// on the thread pool and works on values only; SystemMusicLibrary hands them from one to the next.
namespace MusicFolderCheck {

// Whether something is mounted on the folder now (MusicFolderMount::isMounted, or a stand-in for
// a test that cannot mount).
using MountCheck = std::function<bool(const QString &folder)>;

// The music folder and what tells whether it can be reached.
struct Place
{
    QString folder;
    // The folder was a mount point when it was last checked (the kept index says so).
    bool wasMountPoint = false;
    MountCheck isMounted;

    // The folder can be read, and a folder that was a mount point has something mounted on it:
    // an empty mount point is a disk not there yet, not a library emptied.
    bool isReachable() const;
    // What the index records for the next check: mounted now, or meant to be (in /etc/fstab).
    bool isMountPointNow() const;
};

// What the folder holds next to what was known: every listed file in the listing's order, those
// whose size and time are unchanged with their known record, and the positions of those whose
// tags must be read.
struct Plan
{
    QList<IndexedMusicFile> files;
    QList<qsizetype> toRead;
    QStringList folders;
    bool dropped = false;
    qsizetype knownCount = 0;
    qint64 unreadableFolders = 0;
    // The index on disk held exactly the known files when the check began.
    bool indexCurrent = false;
    bool folderUnreachable = false;
    // What a check that loses the folder gives back: the known files, unless the index holds them.
    QList<IndexedMusicFile> known;
};

// What reading a batch of the plan's files made: the position of each in the plan and its
// record, if it could be read.
using ReadBatch = QList<std::pair<qsizetype, std::optional<MediaItem>>>;

enum class Outcome {
    unchanged,         // the folder holds the files that were known
    changed,           // files came, went or changed
    folderUnreachable, // the folder is missing or cannot be read: nothing known was dropped
};

// The end of a check.
struct Result
{
    QList<IndexedMusicFile> files;
    QStringList folders;
    MusicLibraryContents contents;
    Outcome outcome = Outcome::unchanged;
    // The index on disk holds exactly these files.
    bool indexCurrent = false;
    // The folder is a mount point (Place::isMountPointNow; as it was when it could not be reached).
    bool mountPoint = false;
};

// The known files, or, when the index held them and they were let go, the index's; indexCurrent
// says whether the index on disk held exactly the known files.
Plan plan(const Place &place, const QList<IndexedMusicFile> &known, const std::optional<MusicFolderIndex> &index,
          bool indexCurrent);
// The read records in their places, the files that could not be read left out, the contents
// grouped, and the index written when anything changed (whether the folder is a mount point
// too). A folder gone meanwhile gives back what was known.
Result gather(const Place &place, Plan &plan, const QList<ReadBatch> &read,
              const std::optional<MusicFolderIndex> &index);

} // namespace MusicFolderCheck
