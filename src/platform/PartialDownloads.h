#pragma once

#include <QString>

// Files a download is still writing end in ".part" and become something else (a cache entry, or
// nothing) only when it ends. A run of the program that quit or died mid-download leaves them
// behind; the next run removes them before it starts downloads of its own.
namespace PartialDownloads {

inline constexpr const char *kSuffix = ".part";

// Removes every "*.part" file directly in the folder (links as links). Main thread, at start.
void removeLeftovers(const QString &folder);

} // namespace PartialDownloads
