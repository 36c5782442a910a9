#pragma once

#include <QString>

class QFileDevice;

// Files a download is still writing end in ".part" and become something else (a cache entry, or
// nothing) only when it ends. A run of the program that quit or died mid-download leaves them
// behind; the next run removes them before it starts downloads of its own.
//
// Two windows may run at once on the same folders, so a writer claims its part (an advisory lock
// on the open file, which the system drops with the file or the process): clean-up removes only
// parts nobody claims.
namespace PartialDownloads {

inline constexpr const char *kSuffix = ".part";

// Marks the open part as written by this process for as long as it stays open. Any thread.
void claim(const QFileDevice &part);

// Removes every "*.part" file directly in the folder (links as links) that no running download
// claims. Main thread, at start.
void removeLeftovers(const QString &folder);

} // namespace PartialDownloads
