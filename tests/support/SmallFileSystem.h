#pragma once

#include <QString>
#include <QTemporaryDir>

// A real file system of a few megabytes (tmpfs) mounted on a temporary folder while the object
// lives, so a test can fill it to the last byte and watch what the program does on a full disk.
// Mounting needs root (or CAP_SYS_ADMIN): isMounted() is false, with the reason in
// failureReason(), where it is not allowed.
class SmallFileSystem
{
public:
    explicit SmallFileSystem(int megabytes = 4);
    ~SmallFileSystem();
    SmallFileSystem(const SmallFileSystem &) = delete;
    SmallFileSystem &operator=(const SmallFileSystem &) = delete;

    bool isMounted() const { return m_mounted; }
    QString failureReason() const { return m_failureReason; }
    QString path() const { return m_directory.path(); }

    // Writes a filler file until not one byte more fits; true when the file system is full.
    bool fill();
    // Removes the filler file.
    void makeRoom();
    qint64 bytesFree() const;

private:
    QTemporaryDir m_directory;
    bool m_mounted = false;
    QString m_failureReason;
};
