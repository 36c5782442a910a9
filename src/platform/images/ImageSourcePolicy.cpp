/*
 * Decides which image addresses the interface may load, checking scheme by scheme. Web addresses
 * need a host, qrc is accepted, image addresses are limited to four provider hosts, and local
 * files pass only when their resolved path was picked this session or lies under one of the
 * application's folders. allowPickedFile stores paths in the same resolved form that isChosenFile
 * looks up, so both sides compare like with like.
 */
#include "platform/images/ImageSourcePolicy.h"

#include "platform/AppPaths.h"
#include "platform/images/ArtworkImageProvider.h"
#include "platform/images/RemoteImageProvider.h"
#include "platform/images/SymbolImageProvider.h"
#include "platform/images/AppearanceImageProvider.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace {

// Files picked in this session. Main thread only, like every caller of the policy.
QSet<QString> &pickedFiles()
{
    static QSet<QString> files;
    return files;
}

// Links and ".." resolved where the path exists, so that neither leads out of a folder.
QString resolvedPath(const QString &path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    // A path that does not exist has no canonical form, so it is made absolute and cleaned
    // instead: "/a/b/../c" becomes "/a/c".
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

bool isInside(const QString &path, const QString &folder)
{
    const QString root = resolvedPath(folder);
    // The added slash keeps a sibling such as "<root>2/x" from matching "<root>", and the folder
    // itself never counts as inside it.
    return !root.isEmpty() && path.startsWith(root + QLatin1Char('/'));
}

bool isChosenFile(const QUrl &address)
{
    if (!address.isLocalFile())
        return false;
    const QString path = resolvedPath(address.toLocalFile());
    // A picked file passes even when it lies outside every folder of the application.
    if (pickedFiles().contains(path))
        return true;
    const QStringList ownFolders{AppPaths::dataDirectory(), AppPaths::documentsDirectory(),
                                 AppPaths::applicationSupportDirectory(), AppPaths::cachesDirectory()};
    return std::any_of(ownFolders.begin(), ownFolders.end(),
                       [&path](const QString &folder) { return isInside(path, folder); });
}

} // namespace

bool ImageSourcePolicy::isAllowed(const QUrl &address)
{
    if (!address.isValid())
        return false;
    const QString scheme = address.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return !address.host().isEmpty();
    if (scheme == QLatin1String("file"))
        return isChosenFile(address);
    if (scheme == QLatin1String("qrc"))
        return true;
    if (scheme == QLatin1String("image"))
        return address.host() == QLatin1String(SymbolImageProvider::providerId)
            || address.host() == AppearanceImageProvider::kProviderId
            || address.host() == QLatin1String(RemoteImageProvider::providerId)
            || address.host() == QLatin1String(ArtworkImageProvider::providerId);
    return false;
}

QUrl ImageSourcePolicy::allowed(const QUrl &address)
{
    // An empty address makes the view show its placeholder instead of loading.
    return isAllowed(address) ? address : QUrl();
}

void ImageSourcePolicy::allowPickedFile(const QUrl &file)
{
    if (file.isLocalFile())
        pickedFiles().insert(resolvedPath(file.toLocalFile()));
}
