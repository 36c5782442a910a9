/*
 * Mounts a size-limited tmpfs on a temporary folder in the constructor and detaches it in the
 * destructor. fill() writes a hidden filler file until the writes fall short, makeRoom() deletes
 * it, and bytesFree() reads statvfs.
 */
#include "support/SmallFileSystem.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <fcntl.h>

namespace {
const char *const kFillerName = ".filler";
}

SmallFileSystem::SmallFileSystem(int megabytes)
{
    // 4 megabytes gives "size=4m".
    const QByteArray options = "size=" + QByteArray::number(megabytes) + "m";
    if (::mount("tmpfs", QFile::encodeName(m_directory.path()).constData(), "tmpfs", 0, options.constData()) == 0)
        m_mounted = true;
    else
        m_failureReason = QStringLiteral("cannot mount a tmpfs here: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
}

SmallFileSystem::~SmallFileSystem()
{
    // MNT_DETACH unmounts even while files on it are still open. This runs before the
    // QTemporaryDir member removes the folder.
    if (m_mounted)
        ::umount2(QFile::encodeName(m_directory.path()).constData(), MNT_DETACH);
}

bool SmallFileSystem::fill()
{
    const QByteArray filler = QFile::encodeName(QDir(path()).filePath(QLatin1String(kFillerName)));
    // O_APPEND makes a later fill() add to a filler that is already there.
    const int fd = ::open(filler.constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (fd < 0)
        return false;
    // Big blocks first, then single bytes for the last partial page.
    const QByteArray block(64 * 1024, 'f');
    // The write size halves from 65536 down to 1. Each size is written until a write comes up
    // short or fails, so smaller writes take the space the bigger ones left.
    for (qsizetype size = block.size(); size > 0; size /= 2) {
        while (::write(fd, block.constData(), size_t(size)) == size) {
        }
    }
    ::close(fd);
    // A failed statvfs gives -1, so fill() then returns false.
    return bytesFree() == 0;
}

void SmallFileSystem::makeRoom()
{
    QFile::remove(QDir(path()).filePath(QLatin1String(kFillerName)));
}

qint64 SmallFileSystem::bytesFree() const
{
    struct statvfs status = {};
    if (::statvfs(QFile::encodeName(path()).constData(), &status) != 0)
        return -1;
    // Available blocks times the fragment size.
    return qint64(status.f_bavail) * qint64(status.f_frsize);
}
