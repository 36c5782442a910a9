/*
 * Wraps a QSaveFile so that every failing step ends in fail(). open(), write() and commit() clear
 * errno before each Qt call. fail() classifies the error, cancels the save file, logs it and posts
 * a notice. After a failure or a commit, m_finished makes each later call return at once. The
 * destructor cancels anything never committed. writeFile() runs the three steps in order and stops
 * at the first false.
 */
#include "platform/StoredFileWriter.h"

#include "platform/LogCategories.h"
#include "platform/UserNotices.h"

#include <QDebug>

#include <cerrno>
#include <cstring>

StoredFileWriter::Problem StoredFileWriter::problemOf(int error, QFileDevice::FileError fileError)
{
    switch (error) {
    // Running out of quota is reported to the user as a full disk.
    case ENOSPC:
    case EDQUOT:
        return StoredFileWriter::Problem::DiskFull;
    case EACCES:
    case EPERM:
        return StoredFileWriter::Problem::NoPermission;
    case EROFS:
        return StoredFileWriter::Problem::ReadOnly;
    default:
        // Qt files a full disk as a resource error.
        return fileError == QFileDevice::ResourceError ? StoredFileWriter::Problem::DiskFull
                                                       : StoredFileWriter::Problem::Other;
    }
}

StoredFileWriter::StoredFileWriter(const QString &path, QString what)
    : m_file(path)
    , m_what(std::move(what))
{
}

StoredFileWriter::~StoredFileWriter()
{
    cancel();
}

bool StoredFileWriter::open()
{
    // Cleared first so that a stale errno left by earlier work is not taken as this call's cause.
    errno = 0;
    return m_file.open(QIODevice::WriteOnly) || fail(errno);
}

bool StoredFileWriter::write(QByteArrayView bytes)
{
    if (m_finished || !m_file.isOpen())
        return false;
    errno = 0;
    // A short write counts as a failure, just as -1 does.
    return m_file.write(bytes.data(), bytes.size()) == bytes.size() || fail(errno);
}

bool StoredFileWriter::commit()
{
    if (m_finished || !m_file.isOpen())
        return false;
    errno = 0;
    // The error() check also catches a failure already recorded on the file even when flush()
    // itself succeeds.
    if (!m_file.flush() || m_file.error() != QFileDevice::NoError)
        return fail(errno);
    errno = 0;
    if (!m_file.commit())
        return fail(errno);
    m_finished = true;
    UserNotices::shared().clear(noticeTopic());
    return true;
}

void StoredFileWriter::cancel()
{
    // Set before cancelling, so a second call from fail() and then the destructor does nothing.
    if (m_finished)
        return;
    m_finished = true;
    if (!m_file.isOpen())
        return;
    // Committing a cancelled QSaveFile only removes its temporary file, at once rather than when
    // the writer goes.
    m_file.cancelWriting();
    m_file.commit();
}

bool StoredFileWriter::fail(int error)
{
    // errno 0 means the system gave no cause, so Qt's own error text is logged instead.
    const QString systemText = error != 0 ? QString::fromLocal8Bit(std::strerror(error)) : m_file.errorString();
    // Classified before cancel() touches the file.
    m_problem = problemOf(error, m_file.error());
    cancel();
    qCWarning(lcPlatform).noquote() << "⚠️ 写入失败:" << m_file.fileName() << systemText;
    UserNotices::shared().post(noticeTopic(), failureText());
    return false;
}

QString StoredFileWriter::failureText() const
{
    return m_problem ? failureText(*m_problem, m_what) : QString();
}

QString StoredFileWriter::failureText(Problem problem, const QString &what)
{
    switch (problem) {
    case Problem::DiskFull:
        return QStringLiteral("磁盘空间不足，无法保存%1").arg(what);
    case Problem::NoPermission:
        return QStringLiteral("没有写入权限，无法保存%1").arg(what);
    case Problem::ReadOnly:
        return QStringLiteral("磁盘为只读，无法保存%1").arg(what);
    case Problem::Other:
        break;
    }
    return QStringLiteral("写入磁盘失败，无法保存%1").arg(what);
}

bool StoredFileWriter::writeFile(const QString &path, QByteArrayView bytes, const QString &what, QString *failureText)
{
    StoredFileWriter writer(path, what);
    const bool written = writer.open() && writer.write(bytes) && writer.commit();
    // On either outcome the writer is finished by now, so its destructor does nothing more.
    if (!written && failureText)
        *failureText = writer.failureText();
    return written;
}
