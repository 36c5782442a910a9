#pragma once

#include <QByteArray>
#include <QString>

// Whether the music folder is where a disk or share is mounted. A disk not mounted yet leaves an
// empty folder behind (the mount point): read as it stands, it would look like a library whose
// every song was deleted. What the check of the folder needs to tell the two apart: whether the
// folder is a mount point now, and whether the system means it to be one. Any thread.
namespace MusicFolderMount {

// A file system is mounted on the folder: it lies on another device than its parent (or it is
// the root). False when the folder cannot be looked at.
bool isMounted(const QString &folder);

// The folder is named as a mount point in /etc/fstab, mounted or not.
bool isListedInFstab(const QString &folder);

// The same, for the text of an fstab file (blanks in its paths written as \040).
bool fstabLists(const QByteArray &fstab, const QString &folder);

} // namespace MusicFolderMount
