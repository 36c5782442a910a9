#pragma once

#include "platform/BackgroundWriter.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

#include <atomic>
#include <optional>
#include <utility>

// The key-value settings store: typed values (bool, integer, double, string, bytes, string list,
// arrays and maps of these) under any string key, slashes included. Each value reads back with the
// type it was written with; a typed getter returns nothing for an absent key or a value of another
// type, so callers fall back to their own default with value_or().
//
// A change is in memory at once; the file follows from a worker thread (BackgroundWriter), so no
// change waits for the disk however large the store: the changes of one event-loop turn become one
// write of the whole file, atomically through StoredFileWriter, so a crash, a kill or a full disk
// never leaves a half-written store. Only the newest state is written when writes queue up. After
// each good write a copy goes beside it ("<file>.last-good"). flush() and the destructor wait for
// the file to hold every change; a store opened on a file that another store of this process
// writes flushes that store first, so it reads what that store holds.
//
// Reading takes only the types above (DefaultsFileReader); a file that holds anything else, or
// cannot be read at all, is kept aside under a new name before anything is written over it, and
// the last good copy is read in its place, with one notice to the user (UserNotices). A failed
// write is logged once, told to the user once, and the value stays in memory.
//
// Main thread only.
class DefaultsStore : public QObject
{
    Q_OBJECT

public:
    explicit DefaultsStore(QString filePath, QObject *parent = nullptr);
    ~DefaultsStore() override;

    // The application's store, on defaultFilePath() (app/AppServices makes it).
    static DefaultsStore &shared();
    static QString defaultFilePath();

    QString filePath() const { return m_filePath; }

    bool contains(const QString &key) const;
    QStringList keys() const;
    // The stored value as written, or an invalid QVariant.
    QVariant value(const QString &key) const;

    // Stores the value and writes the file. An invalid QVariant removes the key. Integers of any
    // width are stored as 64-bit integers and floats as doubles.
    void setValue(const QString &key, const QVariant &value);
    // Several values that belong together, in one write of the file.
    void setValues(const QList<std::pair<QString, QVariant>> &values);
    void remove(const QString &key);

    std::optional<bool> boolValue(const QString &key) const;
    std::optional<qint64> integerValue(const QString &key) const;
    // Integers read as doubles too, as a number typed by hand would.
    std::optional<double> doubleValue(const QString &key) const;
    std::optional<QString> stringValue(const QString &key) const;
    std::optional<QByteArray> dataValue(const QString &key) const;
    std::optional<QStringList> stringListValue(const QString &key) const;
    std::optional<QVariantList> arrayValue(const QString &key) const;
    std::optional<QVariantMap> mapValue(const QString &key) const;

    // False when the last write of the file that ended failed (read-only folder, full disk).
    bool lastWriteSucceeded() const { return m_lastWriteSucceeded; }
    // Waits until the file holds every change made so far; lastWriteSucceeded() then.
    bool flush();

    // The value under the key in the copy of the last good save, read from disk now; nothing when
    // the copy or the key is not there. For a value that the file holds but its owner cannot read.
    std::optional<QVariant> lastGoodValue(const QString &key) const;
    // From now on the copy of the last good save stays as it is for this store's life: a value of
    // it was lost, and the copy may be the only place that still holds it.
    void keepLastGoodCopy();

signals:
    void valueChanged(const QString &key);

private:
    void load();
    static std::optional<QVariantMap> readFile(const QString &path);
    QString lastGoodFilePath() const;
    void keepUnreadableFileAside();
    void scheduleWrite();
    void startWrite();

    // Main thread only.
    QString m_filePath;
    QVariantMap m_values;
    bool m_writeScheduled = false;
    bool m_keepLastGoodCopy = false;
    // Written by the worker, read by the main thread.
    std::atomic<bool> m_lastWriteSucceeded = true;
    // Last, so that it goes first and its writes end while the members above still exist.
    BackgroundWriter m_writer;
};
