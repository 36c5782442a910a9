#pragma once

#include <QByteArray>
#include <QString>

// Whether the music folder is where a disk or share is mounted. A disk not mounted yet leaves an
// empty folder behind (the mount point): read as it stands, it would look like a library whose
// every song was deleted. What the check of the folder needs to tell the two apart: whether the
// folder is a mount point now, and whether the system means it to be one. Any thread.
namespace MusicFolderMount {

// Something is mounted on the folder: it lies on another device than its parent (or it is the
// root), or the process's table of mounts names it, as it does a folder of the same disk bound
// there (mount --bind), which keeps its parent's device. False when the folder cannot be looked at.
bool isMounted(const QString &folder);

// The same, for the text of /proc/self/mountinfo (blanks in its paths written as \040) and the
// folder's path with its links resolved, as the table writes it.
bool mountinfoLists(const QByteArray &mountinfo, const QString &folder);

// The folder is named as a mount point in /etc/fstab, mounted or not.
bool isListedInFstab(const QString &folder);

// The same, for the text of an fstab file (blanks in its paths written as \040).
bool fstabLists(const QByteArray &fstab, const QString &folder);

} // namespace MusicFolderMount
