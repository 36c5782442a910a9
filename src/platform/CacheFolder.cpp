/*
 * Guards, measures and empties the caches folder. totalSize() and clearContents() both check
 * refusal() before any walk. Both walks recurse by hand with the same filter, so hidden and system
 * entries are included and symbolic links are never entered.
 */
#include "platform/CacheFolder.h"

#include "models/ByteCountText.h"
#include "platform/AppPaths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// NoDotAndDotDot keeps each walk from revisiting the folder itself or climbing to its parent.
constexpr QDir::Filters kEverything = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;

QString cleaned(const QString &path)
{
    return QDir::cleanPath(path);
}

qint64 sizeBelow(const QString &directory)
{
    qint64 total = 0;
    QDirIterator entries(directory, kEverything);
    while (entries.hasNext()) {
        entries.next();
        const QFileInfo info = entries.fileInfo();
        // A link's target is neither counted nor entered, whether it is a file or a folder.
        if (info.isSymLink())
            continue;
        if (info.isDir())
            total += sizeBelow(info.filePath());
        else if (info.isFile())
            total += info.size();
    }
    return total;
}

bool removeBelow(const QString &directory)
{
    bool removedAll = true;
    QDirIterator entries(directory, kEverything);
    while (entries.hasNext()) {
        entries.next();
        const QFileInfo info = entries.fileInfo();
        // A link goes as a link: QFile::remove unlinks it without touching what it points to.
        if (info.isDir() && !info.isSymLink()) {
            // The recursive call comes before && so that an earlier failure cannot short-circuit
            // later removals.
            removedAll = removeBelow(info.filePath()) && removedAll;
            // rmdir succeeds only on an empty folder, so a folder that kept something stays and
            // the result is false.
            removedAll = QDir().rmdir(info.filePath()) && removedAll;
        } else {
            removedAll = QFile::remove(info.filePath()) && removedAll;
        }
    }
    return removedAll;
}

} // namespace

CacheFolder::CacheFolder(QString path, Guard guard) : m_path(std::move(path)), m_guard(std::move(guard))
{
}

CacheFolder CacheFolder::applicationCaches()
{
    return CacheFolder(AppPaths::cachesDirectory(),
                       {AppPaths::cachesFolderName(),
                        {QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)}});
}

std::optional<QString> CacheFolder::refusal() const
{
    // A relative path would depend on the working directory, so it is refused before any
    // comparison.
    if (m_path.isEmpty() || QDir::isRelativePath(m_path))
        return QStringLiteral("缓存文件夹的位置不是绝对路径");
    // Cleaning makes "/home/u/.cache/x/../Lyrabox/" and "/home/u/.cache/Lyrabox" compare as the
    // same folder.
    const QString path = cleaned(m_path);
    QStringList forbidden = m_guard.forbiddenFolders;
    forbidden << QDir::rootPath() << QDir::homePath();
    for (const QString &folder : std::as_const(forbidden))
        if (!folder.isEmpty() && cleaned(folder) == path)
            return QStringLiteral("缓存文件夹的位置是共用的文件夹");
    // With ownFolderName "Lyrabox", ".../.cache/Lyrabox" passes while ".../.cache" is refused. An
    // empty own name refuses every path.
    if (m_guard.ownFolderName.isEmpty() || QFileInfo(path).fileName() != m_guard.ownFolderName)
        return QStringLiteral("缓存文件夹不是本应用自己的文件夹");
    // Only the folder itself is checked here; links inside it are handled by the walks.
    if (QFileInfo(path).isSymLink())
        return QStringLiteral("缓存文件夹是一个符号链接");
    return std::nullopt;
}

qint64 CacheFolder::totalSize() const
{
    if (refusal())
        return 0;
    // A missing folder yields no entries, so its size is 0.
    return sizeBelow(cleaned(m_path));
}

bool CacheFolder::clearContents() const
{
    if (refusal())
        return false;
    const QString path = cleaned(m_path);
    const bool removedAll = removeBelow(path);
    // mkpath recreates the folder if it was missing. Either failure makes the result false.
    return QDir().mkpath(path) && removedAll;
}

QString CacheFolder::formattedSize(qint64 bytes)
{
    return ByteCountText::text(bytes);
}
