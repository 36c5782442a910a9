/*
 * Resolves the program's folders from environment overrides or the standard writable locations,
 * rereading the environment on every call. It also creates folders on demand, warning at most once
 * for each folder that cannot be made.
 */
#include "platform/AppPaths.h"

#include "platform/LogCategories.h"

#include <QDebug>
#include <QDir>
#include <QMutex>
#include <QSet>
#include <QStandardPaths>

namespace {

const char kApplicationFolder[] = "Lyrabox";

QString homeOverride()
{
    return qEnvironmentVariable("LYRABOX_HOME");
}

// With LYRABOX_HOME=/tmp/h, underHomeOr("cache", ...) gives "/tmp/h/cache". Without it, the result
// is the standard writable location plus "Lyrabox", for example "~/.cache/Lyrabox".
QString underHomeOr(const char *subfolder, QStandardPaths::StandardLocation location)
{
    const QString home = homeOverride();
    if (!home.isEmpty())
        return QDir(home).filePath(QString::fromLatin1(subfolder));
    return QDir(QStandardPaths::writableLocation(location)).filePath(QString::fromLatin1(kApplicationFolder));
}

} // namespace

QString AppPaths::dataDirectory()
{
    return underHomeOr("data", QStandardPaths::GenericDataLocation);
}

QString AppPaths::documentsDirectory()
{
    return QDir(dataDirectory()).filePath(QStringLiteral("Documents"));
}

QString AppPaths::applicationSupportDirectory()
{
    // Application support is the data folder itself, not a folder below it.
    return dataDirectory();
}

QString AppPaths::cachesDirectory()
{
    return underHomeOr("cache", QStandardPaths::GenericCacheLocation);
}

QString AppPaths::cachesFolderName()
{
    // This must match the last component of cachesDirectory(), because CacheFolder refuses to
    // clear a folder with any other name.
    return QString::fromLatin1(homeOverride().isEmpty() ? kApplicationFolder : "cache");
}

QString AppPaths::configDirectory()
{
    return underHomeOr("config", QStandardPaths::GenericConfigLocation);
}

QString AppPaths::musicDirectory()
{
    const QString overridden = qEnvironmentVariable("LYRABOX_MUSIC_DIR");
    if (!overridden.isEmpty())
        return overridden;
    // QStandardPaths returns an empty string when the platform has no music location.
    return QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
}

bool AppPaths::ensureDirectory(const QString &path)
{
    // mkpath also returns true when the folder already exists.
    if (QDir().mkpath(path))
        return true;
    // A home that cannot be written fails every attempt (each cover, each start of a song): the
    // console says so once per folder.
    static QMutex reportedLock;
    // The mutex lets callers on different threads share the set. The set grows by one entry for
    // each distinct path that fails.
    static QSet<QString> reported;
    const QMutexLocker lock(&reportedLock);
    if (!reported.contains(path)) {
        reported.insert(path);
        qCWarning(lcPlatform).noquote() << "⚠️ 无法创建文件夹:" << path;
    }
    return false;
}
