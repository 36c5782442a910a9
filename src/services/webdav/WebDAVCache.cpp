/*
 * Builds cache paths from addresses. fileName hashes the address, with its user info and fragment
 * removed, and appends a cleaned extension. filePath places that name in the folder and rejects
 * any result whose parent is not the folder itself. cachedFile additionally requires an existing
 * regular file there. Nothing here writes or deletes files.
 */
#include "services/webdav/WebDAVCache.h"

#include "platform/AppPaths.h"
#include "platform/PercentEncoding.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr qsizetype kMaxExtensionLength = 8;

QString cleanedExtension(const QUrl &address)
{
    // The last path segment is percent-decoded before its extension is read, so an encoded dot or
    // letter counts.
    const QString name = PercentEncoding::decodeOrKeep(address.fileName(QUrl::FullyEncoded));
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0)
        return {};
    QString extension;
    // For "a.Mp-3" only the letters and digits survive, giving "mp3"; a name without a dot has no
    // extension.
    for (const QChar c : name.mid(dot + 1).toLower()) {
        if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'))
            extension += c;
    }
    // Longer extensions are cut to their first eight characters.
    return extension.left(kMaxExtensionLength);
}

} // namespace

WebDAVCache::WebDAVCache(QString directory)
    : m_directory(std::move(directory))
{
}

QString WebDAVCache::defaultDirectory()
{
    return QDir(AppPaths::cachesDirectory()).filePath(u"WebDAVCache"_s);
}

QString WebDAVCache::fileName(const QUrl &address)
{
    // Dropping the user info gives the same file one name whoever logs in; the query stays part of
    // the digest.
    QUrl withoutCredentials = address.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveFragment);
    const QByteArray digest = QCryptographicHash::hash(withoutCredentials.toString(QUrl::FullyEncoded).toUtf8(),
                                                       QCryptographicHash::Sha256)
                                  .toHex();
    const QString extension = cleanedExtension(address);
    return QString::fromLatin1(digest) + (extension.isEmpty() ? QString() : u'.' + extension);
}

std::optional<QString> WebDAVCache::filePath(const QUrl &address) const
{
    const QDir folder(m_directory);
    const QString path = folder.absoluteFilePath(fileName(address));
    // The parent of the built path must equal the cache folder exactly.
    if (QFileInfo(path).absolutePath() != folder.absolutePath())
        return std::nullopt;
    return path;
}

std::optional<QString> WebDAVCache::cachedFile(const QUrl &address) const
{
    const std::optional<QString> path = filePath(address);
    if (!path || !QFileInfo(*path).isFile())
        return std::nullopt;
    return path;
}
