/*
 * Walks a folder tree depth-first with an explicit stack, using std::filesystem error codes
 * instead of exceptions so that each unreadable folder is counted. Paths pass between QString and
 * native form through QFile's file-name encoding.
 */
#include "platform/AudioFileSearch.h"

#include "models/SupportedAudioFormats.h"

#include <QFile>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

QString nameOf(const fs::path &path)
{
    return QFile::decodeName(QByteArray::fromStdString(path.filename().native()));
}

} // namespace

// Walks the folders itself rather than with QDirIterator, which passes over a folder it cannot open
// without a word.
AudioFileSearch::Listing AudioFileSearch::search(const QString &folder)
{
    Listing listing;
    // takeLast makes the list a stack, so the most recently found folder is searched next.
    QList<fs::path> pending{fs::path(QFile::encodeName(folder).toStdString())};
    while (!pending.isEmpty()) {
        const fs::path current = pending.takeLast();
        std::error_code error;
        fs::directory_iterator entries(current, error);
        // A folder that cannot be opened is counted but not added to folders.
        if (error) {
            ++listing.unreadableFolders;
            continue;
        }
        // A folder is added only once it has opened, so when the searched folder opens it comes
        // first.
        listing.folders.append(QFile::decodeName(QByteArray::fromStdString(current.native())));
        for (; entries != fs::directory_iterator(); entries.increment(error)) {
            const fs::directory_entry &entry = *entries;
            const QString name = nameOf(entry.path());
            // A dot name is neither listed nor queued, which also leaves out everything inside a
            // hidden folder.
            if (name.startsWith(QLatin1Char('.')))
                continue;
            std::error_code kindError;
            // is_directory follows links but is_symlink does not, so a link to a folder is never
            // queued. is_regular_file follows links, so a link to an audio file is listed.
            if (entry.is_directory(kindError) && !entry.is_symlink(kindError))
                pending.append(entry.path());
            else if (entry.is_regular_file(kindError) && SupportedAudioFormats::isAudioFileName(name))
                listing.files.append(QFile::decodeName(QByteArray::fromStdString(entry.path().native())));
        }
        // An error while reading entries part-way counts the folder as unreadable. Entries found
        // before the error stay in the listing.
        if (error)
            ++listing.unreadableFolders;
    }
    return listing;
}
