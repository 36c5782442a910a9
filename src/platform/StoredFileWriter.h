#pragma once

#include <QByteArrayView>
#include <QSaveFile>
#include <QString>

#include <optional>

// The one way a file the program keeps (settings, song index, side files, cover cache, imported
// copies) is written: into a temporary file beside it, renamed over the old one only when every
// byte reached the disk. QSaveFile alone is not enough: bytes still in its buffer fail only
// inside commit(), which then renames the short file into place (a full disk emptied the
// settings that way), so the buffer is flushed and checked first and any failure cancels the
// write. The old file stays as it was.
//
// A failure is logged with the system's words and told to the user once, in Chinese, through
// UserNotices (topic noticeTopic()); the next successful write lets a later failure speak again.
// One writer per file and thread; any thread.
class StoredFileWriter
{
public:
    enum class Problem { DiskFull, NoPermission, ReadOnly, Other };

    // what names the file for the user, in Chinese ("设置", "歌曲索引").
    StoredFileWriter(const QString &path, QString what);
    ~StoredFileWriter();
    StoredFileWriter(const StoredFileWriter &) = delete;
    StoredFileWriter &operator=(const StoredFileWriter &) = delete;

    // Each false means the write failed and was cancelled; later calls do nothing.
    bool open();
    bool write(QByteArrayView bytes);
    bool commit();
    // Drops what was written without a word: the caller gave up (its source failed).
    void cancel();

    std::optional<Problem> problem() const { return m_problem; }
    // Why the write failed, for the user; empty when it did not.
    QString failureText() const;

    // The whole file in one go; false (and failureText, when asked) when it was not written.
    static bool writeFile(const QString &path, QByteArrayView bytes, const QString &what,
                          QString *failureText = nullptr);
    static QString failureText(Problem problem, const QString &what);
    // What a failed write met, from errno right after it (0 when unknown) and Qt's error of the
    // file; for files written another way (a download that grows while it plays), so the user
    // is told in the same words.
    static Problem problemOf(int error, QFileDevice::FileError fileError);
    // The UserNotices topic of failed writes.
    static QString noticeTopic() { return QStringLiteral("storage"); }

private:
    bool fail(int error);

    QSaveFile m_file;
    QString m_what;
    std::optional<Problem> m_problem;
    bool m_finished = false;
};
