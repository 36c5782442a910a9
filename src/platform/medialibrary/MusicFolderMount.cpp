#include "platform/medialibrary/MusicFolderMount.h"

#include <QDir>
#include <QFile>
#include <QList>

#include <sys/stat.h>

namespace {

// fstab writes a blank, a tab or a backslash in a path as an octal escape (\040, \011, \134).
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

} // namespace

namespace MusicFolderMount {

bool isMounted(const QString &folder)
{
    const QByteArray path = QFile::encodeName(QDir::cleanPath(folder));
    struct stat self{};
    struct stat parent{};
    if (::stat(path.constData(), &self) != 0 || ::stat((path + "/..").constData(), &parent) != 0)
        return false;
    return self.st_dev != parent.st_dev || self.st_ino == parent.st_ino;
}

bool isListedInFstab(const QString &folder)
{
    QFile fstab(QStringLiteral("/etc/fstab"));
    return fstab.open(QIODevice::ReadOnly) && fstabLists(fstab.readAll(), folder);
}

bool fstabLists(const QByteArray &fstab, const QString &folder)
{
    const QString wanted = QDir::cleanPath(folder);
    for (const QByteArray &line : fstab.split('\n')) {
        const QByteArray entry = line.simplified();
        if (entry.isEmpty() || entry.startsWith('#'))
            continue;
        const QList<QByteArray> fields = entry.split(' ');
        if (fields.size() >= 2 && QDir::cleanPath(unescaped(fields.at(1))) == wanted)
            return true;
    }
    return false;
}

} // namespace MusicFolderMount
