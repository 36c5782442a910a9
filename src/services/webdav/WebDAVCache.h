#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// The download cache of WebDAV files: the caches folder "WebDAVCache", one complete copy per file.
//
// A file's name is the SHA-256 digest of its address without user name and password, plus its
// extension reduced to lower-case letters and digits. A name from the server never becomes a path:
// files of the same name in two folders or on two servers stay apart, and a listing that names
// "../x" or "%2F" cannot reach outside the folder. Every built path is checked to lie inside it.
class WebDAVCache
{
public:
    explicit WebDAVCache(QString directory = defaultDirectory());

    static QString defaultDirectory();
    const QString &directory() const { return m_directory; }

    static QString fileName(const QUrl &address);
    // Where the file's copy lies, or will lie; nothing when the path would leave the folder.
    std::optional<QString> filePath(const QUrl &address) const;
    // The copy when it exists.
    std::optional<QString> cachedFile(const QUrl &address) const;

private:
    QString m_directory;
};
