#include "platform/medialibrary/MusicFolderMount.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>

#include <sys/stat.h>

namespace {

// fstab and mountinfo write a blank, a tab or a backslash in a path as an octal escape (\040, \011, \134).
QString unescaped(const QByteArray &field)
{
    QByteArray bytes;
    bytes.reserve(field.size());
    for (qsizetype at = 0; at < field.size(); ++at) {
        const QByteArray digits = field.mid(at + 1, 3);
        bool octal = field.at(at) == '\\' && digits.size() == 3;
        for (char digit : digits)
            octal = octal && digit >= '0' && digit <= '7';
        if (octal) {
            bytes.append(char(digits.toInt(nullptr, 8)));
            at += 3;
        } else {
            bytes.append(field.at(at));
        }
    }
    return QFile::decodeName(bytes);
}

// The fields of a line of a table of mounts, parted by blanks or tabs alone: the kernel writes any
// other white space in a path (a carriage return, a form feed) as it is.
QList<QByteArray> fieldsOf(const QByteArray &line)
{
    QList<QByteArray> fields;
    qsizetype start = 0;
    for (qsizetype at = 0; at <= line.size(); ++at) {
        if (at < line.size() && line.at(at) != ' ' && line.at(at) != '\t')
            continue;
        if (at > start)
            fields.append(line.mid(start, at - start));
        start = at + 1;
    }
    return fields;
}

// Whether a line of a table of mounts names the folder in its field at `field` (from 0); lines
// starting with '#' are comments.
bool namesFolder(const QByteArray &table, qsizetype field, const QString &folder)
{
    const QString wanted = QDir::cleanPath(folder);
    for (const QByteArray &line : table.split('\n')) {
        const QList<QByteArray> fields = fieldsOf(line);
        if (fields.isEmpty() || fields.constFirst().startsWith('#'))
            continue;
        if (fields.size() > field && QDir::cleanPath(unescaped(fields.at(field))) == wanted)
            return true;
    }
    return false;
}

QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

namespace MusicFolderMount {

bool isMounted(const QString &folder)
{
    const QByteArray path = QFile::encodeName(QDir::cleanPath(folder));
    struct stat self{};
    struct stat parent{};
    if (::stat(path.constData(), &self) != 0 || ::stat((path + "/..").constData(), &parent) != 0)
        return false;
    if (self.st_dev != parent.st_dev || self.st_ino == parent.st_ino)
        return true;
    return mountinfoLists(contentsOf(QStringLiteral("/proc/self/mountinfo")), QFileInfo(folder).canonicalFilePath());
}

bool mountinfoLists(const QByteArray &mountinfo, const QString &folder)
{
    // "36 35 98:0 /source /mount/point rw,noatime - ext4 /dev/sda1 rw": the fifth field.
    return !folder.isEmpty() && namesFolder(mountinfo, 4, folder);
}

bool isListedInFstab(const QString &folder)
{
    return fstabLists(contentsOf(QStringLiteral("/etc/fstab")), folder);
}

bool fstabLists(const QByteArray &fstab, const QString &folder)
{
    return namesFolder(fstab, 1, folder);
}

} // namespace MusicFolderMount
