/*
 * Turns one parsed listing into a WebDAVScannedFolder by comparing each entry's normalized href
 * path with the normalized path of the address that answered, then sorting the children into
 * sub-folders, counted files and songs.
 */
#include "services/webdav/WebDAVScannedFolder.h"

#include <QSet>

using namespace Qt::Literals::StringLiterals;

namespace {

// The path's segments joined by single "/", without a leading or trailing one; nothing when a
// segment is "." or "..".
std::optional<QString> normalized(QStringView path)
{
    QString joined;
    joined.reserve(path.size());
    for (const QStringView segment : path.tokenize(u'/', Qt::SkipEmptyParts)) {
        if (segment == u"." || segment == u"..")
            return std::nullopt;
        if (!joined.isEmpty())
            joined += u'/';
        joined += segment;
    }
    return joined;
}

QString joined(const QString &parent, const QString &child)
{
    if (parent.isEmpty())
        return child;
    return parent + u'/' + child;
}

} // namespace

std::optional<WebDAVScannedFolder> WebDAVScannedFolder::read(const QList<WebDAVFile> &entries, const QUrl &listedURL,
                                                             const QString &path, const SongMaker &makeSong)
{
    const std::optional<QString> serverPath = normalized(listedURL.path(QUrl::FullyDecoded));
    if (!serverPath)
        return std::nullopt;
    WebDAVScannedFolder folder;
    folder.serverPath = *serverPath;
    // The trailing "/" keeps siblings out: with server path "dav/music", "dav/musicx/a.mp3" fails
    // startsWith while "dav/music/a.mp3" passes with below "a.mp3"; at the root the prefix is
    // empty and every path passes.
    const QString prefix = serverPath->isEmpty() ? QString() : *serverPath + u'/';
    QSet<QString> seen;
    seen.reserve(entries.size());
    for (const WebDAVFile &entry : entries) {
        if (entry.name().isEmpty() || entry.name() == u"."_s)
            continue;
        const std::optional<QString> entryPath = normalized(entry.path());
        // The size test drops the folder's own entry at the root, where it normalizes to "" just
        // like the empty prefix; elsewhere startsWith already drops it.
        if (!entryPath || !entryPath->startsWith(prefix) || entryPath->size() == prefix.size())
            continue;
        if (seen.contains(*entryPath))
            continue;
        seen.insert(*entryPath);
        const QString below = entryPath->mid(prefix.size());
        if (entry.isDirectory()) {
            QUrl address = listedURL;
            address.setPath(u'/' + *entryPath + u'/', QUrl::DecodedMode);
            // songsBefore is the song count at this moment, so it records where this sub-folder
            // sat among the songs in listing order.
            folder.subFolders.append(SubFolder{joined(path, below), address, folder.songs.size()});
            continue;
        }
        ++folder.fileCount;
        if (!entry.isAudioFile())
            continue;
        folder.songs.append(makeSong(entry));
    }
    return folder;
}
