#include "platform/PartialDownloads.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// The lock is taken on a description of its own, so the writer's claim holds it off even inside
// this process; the file goes while the lock is held, so no writer claims it in between.
void removeUnlessClaimed(const QString &path)
{
    // A link is never a part a download writes: it goes as it is, not opened through.
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        QFile::remove(path);
        return;
    }
    if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0)
        QFile::remove(path);
    ::close(descriptor);
}

} // namespace

void PartialDownloads::claim(const QFileDevice &part)
{
    // Not taken when another window writes the same part already: that one keeps it from clean-up.
    if (part.handle() >= 0)
        ::flock(part.handle(), LOCK_EX | LOCK_NB);
}

void PartialDownloads::removeLeftovers(const QString &folder)
{
    const QDir dir(folder);
    const QStringList leftovers = dir.entryList({QLatin1Char('*') + QLatin1String(kSuffix)},
                                                QDir::Files | QDir::System | QDir::Hidden);
    for (const QString &name : leftovers)
        removeUnlessClaimed(dir.filePath(name));
}
