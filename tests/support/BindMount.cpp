/*
 * On construction, binds source onto target with mount(2) and MS_BIND, or keeps the errno text as
 * the reason.
 */
#include "support/BindMount.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <sys/mount.h>

BindMount::BindMount(const QString &source, const QString &target)
    : m_target(target)
{
    if (::mount(QFile::encodeName(source).constData(), QFile::encodeName(target).constData(), nullptr, MS_BIND, nullptr) == 0)
        m_mounted = true;
    else
        m_failureReason = QStringLiteral("cannot bind a folder here: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
}

BindMount::~BindMount()
{
    // Only a mount that was made is undone; MNT_DETACH detaches it even while files under it are
    // in use.
    if (m_mounted)
        ::umount2(QFile::encodeName(m_target).constData(), MNT_DETACH);
}
