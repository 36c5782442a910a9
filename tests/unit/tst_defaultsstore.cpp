/*
 * Tests DefaultsStore against its file: values of each supported type read back after reopening,
 * with int and float widened; typed getters refuse other types; removal, invalid values and change
 * signals; and what happens to files that cannot be read or written. Each test uses a TestHome so
 * the store's default path lies in a temporary home, and openDefaults returns a new store that
 * reads the file, which stands for a restart. Writes are deferred to the event loop's next turn,
 * flush forces one, and a store destroyed with changes pending still writes them. Unreadable files
 * are kept aside under an "unreadable-" name with a time stamp, and a good write also leaves a
 * ".last-good" copy used to recover a damaged file.
 */
#include "platform/DefaultsFileReader.h"
#include "platform/DefaultsStore.h"
#include "platform/StoredFileWriter.h"
#include "platform/UserNotices.h"
#include "support/ConsoleCapture.h"
#include "support/PermissionBitsApply.h"
#include "support/TestHome.h"

#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <functional>

class TestDefaultsStore : public QObject
{
    Q_OBJECT

private slots:
    void valuesReadBackWithTheirTypesAfterRestart_data();
    void valuesReadBackWithTheirTypesAfterRestart();
    void typedGettersRefuseOtherTypes();
    void removingAndInvalidValuesDeleteTheKey();
    void everyAssignmentNotifies();
    void unreadableFileIsKeptAsideNotOverwritten();
    void unreadableFileIsKeptAsideBesideEarlierOnes();
    void readOnlyFolderKeepsValuesInMemory();
    void changesReachTheFileAfterTheTurnThatMadeThem();
    void eachTurnIsOneWriteAndAFailedWriteOneLine();
    void hostileFilesAreKeptAsideWithoutCrashing_data();
    void hostileFilesAreKeptAsideWithoutCrashing();
    void damagedFileComesBackFromTheLastGoodCopy_data();
    void damagedFileComesBackFromTheLastGoodCopy();
};

void TestDefaultsStore::valuesReadBackWithTheirTypesAfterRestart_data()
{
    QTest::addColumn<QVariant>("written");
    QTest::addColumn<QVariant>("expected");

    QTest::addRow("bool") << QVariant(true) << QVariant(true);
    // An int is read back as qint64, a float as double, and ints inside maps widen the same way.
    QTest::addRow("int widens to 64 bits") << QVariant(42) << QVariant::fromValue<qint64>(42);
    QTest::addRow("large integer") << QVariant::fromValue<qint64>(1LL << 40) << QVariant::fromValue<qint64>(1LL << 40);
    QTest::addRow("double") << QVariant(-3.25) << QVariant(-3.25);
    QTest::addRow("float widens") << QVariant(0.5f) << QVariant(0.5);
    QTest::addRow("chinese string") << QVariant(QStringLiteral("未知歌曲 🎵")) << QVariant(QStringLiteral("未知歌曲 🎵"));
    QTest::addRow("bytes") << QVariant(QByteArray("\x00\xff\x10", 3)) << QVariant(QByteArray("\x00\xff\x10", 3));
    QTest::addRow("string list") << QVariant(QStringList{QStringLiteral("a"), QString()})
                                 << QVariant(QStringList{QStringLiteral("a"), QString()});
    const QVariantMap nested{{QStringLiteral("gain"), 3}, {QStringLiteral("on"), true}};
    const QVariantMap nestedExpected{{QStringLiteral("gain"), QVariant::fromValue<qint64>(3)},
                                     {QStringLiteral("on"), true}};
    QTest::addRow("array of maps") << QVariant(QVariantList{nested, 1.5})
                                   << QVariant(QVariantList{nestedExpected, 1.5});
}

void TestDefaultsStore::valuesReadBackWithTheirTypesAfterRestart()
{
    QFETCH(QVariant, written);
    QFETCH(QVariant, expected);
    TestHome home;
    const QString key = QStringLiteral("section/with/slashes");
    // The returned store is destroyed at the end of this statement, before any event loop turn, so
    // the value reaches the file only because destruction writes pending changes.
    home.openDefaults()->setValue(key, written);

    const QVariant read = home.openDefaults()->value(key);
    // The type is checked first because QVariant equality compares numbers by value and would let
    // a plain int pass for a qint64.
    QCOMPARE(read.typeId(), expected.typeId());
    QCOMPARE(read, expected);
}

void TestDefaultsStore::typedGettersRefuseOtherTypes()
{
    TestHome home;
    auto store = home.openDefaults();
    store->setValue(QStringLiteral("flag"), QStringLiteral("true"));
    store->setValue(QStringLiteral("count"), 7);
    store->setValue(QStringLiteral("nan"), std::nan(""));

    // Each getter returns an optional: a stored string is no bool even when it reads "true", an
    // integer is readable as a double but not as a string, and a missing key gives nullopt.
    QVERIFY(!store->boolValue(QStringLiteral("flag")).has_value());
    QCOMPARE(store->stringValue(QStringLiteral("flag")), QStringLiteral("true"));
    QCOMPARE(store->integerValue(QStringLiteral("count")), 7);
    QCOMPARE(store->doubleValue(QStringLiteral("count")), 7.0);
    QVERIFY(!store->stringValue(QStringLiteral("count")).has_value());
    QVERIFY(!store->integerValue(QStringLiteral("missing")).has_value());
    // NaN survives the write and the reopen as NaN.
    QVERIFY(std::isnan(home.openDefaults()->doubleValue(QStringLiteral("nan")).value()));
}

void TestDefaultsStore::removingAndInvalidValuesDeleteTheKey()
{
    TestHome home;
    auto store = home.openDefaults();
    store->setValue(QStringLiteral("a"), 1);
    store->setValue(QStringLiteral("b"), 2);
    store->remove(QStringLiteral("a"));
    // Setting an invalid QVariant removes the key just as remove does.
    store->setValue(QStringLiteral("b"), QVariant());

    auto reopened = home.openDefaults();
    QVERIFY(!reopened->contains(QStringLiteral("a")));
    QVERIFY(!reopened->contains(QStringLiteral("b")));
}

void TestDefaultsStore::everyAssignmentNotifies()
{
    TestHome home;
    auto store = home.openDefaults();
    QSignalSpy spy(store.get(), &DefaultsStore::valueChanged);
    store->setValue(QStringLiteral("k"), 1);
    store->setValue(QStringLiteral("k"), 1);
    store->remove(QStringLiteral("k"));
    // Writing the same value twice still notifies twice, and the remove notifies a third time with
    // the key as its first argument.
    QCOMPARE(spy.count(), 3);
    QCOMPARE(spy.at(2).at(0).toString(), QStringLiteral("k"));
}

void TestDefaultsStore::unreadableFileIsKeptAsideNotOverwritten()
{
    TestHome home;
    // The path follows from the TestHome's home; its folder may not exist yet, hence mkpath.
    const QString path = DefaultsStore::defaultFilePath();
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not a defaults file");
    file.close();

    // ignoreMessage also makes the test fail if this warning is never logged.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("设置文件无法读取，已另存为")));
    auto store = home.openDefaults();
    // The store opens empty, and its first write must leave the unreadable bytes in exactly one
    // kept-aside file.
    QVERIFY(store->keys().isEmpty());
    store->setValue(QStringLiteral("k"), true);

    const QStringList aside = QFileInfo(path).dir().entryList({QStringLiteral("defaults.dat.unreadable-*")});
    QCOMPARE(aside.size(), 1);
    QFile kept(QFileInfo(path).dir().filePath(aside.first()));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("not a defaults file"));
}

// An earlier unreadable file kept aside in the same second must not stop this one from being kept:
// otherwise the first write goes over the unreadable file.
void TestDefaultsStore::unreadableFileIsKeptAsideBesideEarlierOnes()
{
    TestHome home;
    const QString path = DefaultsStore::defaultFilePath();
    const QDir folder = QFileInfo(path).dir();
    QVERIFY(QDir().mkpath(folder.path()));
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Names for each second from one before to two after now are taken in advance, so whichever
    // second the store uses, its first choice is in use and it must find another free name.
    for (int second = -1; second <= 2; ++second) {
        QFile earlier(path + QStringLiteral(".unreadable-")
                      + now.addSecs(second).toString(QStringLiteral("yyyyMMddHHmmss")));
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier");
    }
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("second unreadable file");
    file.close();

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("设置文件无法读取，已另存为")));
    home.openDefaults()->setValue(QStringLiteral("k"), true);

    QStringList contents;
    for (const QString &name : folder.entryList({QStringLiteral("defaults.dat.unreadable-*")})) {
        QFile kept(folder.filePath(name));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        contents << QString::fromUtf8(kept.readAll());
    }
    // Sorting makes the check independent of file names; the expected list is four "earlier" files
    // and the newly kept one.
    contents.sort();
    QCOMPARE(contents, (QStringList{QStringLiteral("earlier"), QStringLiteral("earlier"), QStringLiteral("earlier"),
                                    QStringLiteral("earlier"), QStringLiteral("second unreadable file")}));
}

void TestDefaultsStore::readOnlyFolderKeepsValuesInMemory()
{
    TestHome home;
    QString folder;
    {
        // As root (CI), the folder's mode would not stop the write.
        PermissionBitsApply permissions;
        // Without file modes that bind this process, the folder cannot be made read-only, so the
        // test is skipped.
        if (!permissions.active())
            QSKIP("file permission bits cannot be made to apply to this process");
        auto store = home.openDefaults();
        store->setValue(QStringLiteral("k"), 1);
        QVERIFY(store->flush());
        folder = QFileInfo(store->filePath()).absolutePath();
        // Only read and search are left for the owner, so the store's next write fails while the
        // file on disk still holds 1.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("写入失败")));
        store->setValue(QStringLiteral("k"), 2);
        // flush reports the failure, and the value stays 2 in memory although the file was not
        // updated.
        QVERIFY(!store->flush());
        QVERIFY(!store->lastWriteSucceeded());
        QCOMPARE(store->integerValue(QStringLiteral("k")), 2);
    }
    // Write permission is restored before reopening; the new store reads 1, the last value that
    // reached the file.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(home.openDefaults()->integerValue(QStringLiteral("k")), 1);
}

namespace {

// A file that cannot be opened reads as empty, so a missing file and an empty one look alike here.
QByteArray fileContent(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// The main thread never waits for the disk: a change is in memory at once and in the file once
// the event loop comes back, as one write with the other changes of its turn.
void TestDefaultsStore::changesReachTheFileAfterTheTurnThatMadeThem()
{
    TestHome home;
    auto store = home.openDefaults();
    store->setValue(QStringLiteral("k"), 1);
    QVERIFY(store->flush());
    const QByteArray before = fileContent(store->filePath());
    QVERIFY(!before.isEmpty());

    // Two changes in one turn: memory shows 3 at once while the file still holds the bytes written
    // by the flush above.
    store->setValue(QStringLiteral("k"), 2);
    store->setValues({{QStringLiteral("k"), 3}, {QStringLiteral("other"), true}});
    QCOMPARE(store->integerValue(QStringLiteral("k")), 3);
    QCOMPARE(fileContent(store->filePath()), before);

    // QTRY_VERIFY runs the event loop until the deferred write lands or the wait times out.
    QTRY_VERIFY(fileContent(store->filePath()) != before);
    QVERIFY(store->flush());
    const std::optional<QVariantMap> written = DefaultsFileReader::read(fileContent(store->filePath()));
    QVERIFY(written);
    // The deferred write held the last value of the turn, as qint64, and the change to the other
    // key.
    QCOMPARE(written->value(QStringLiteral("k")), QVariant::fromValue<qint64>(3));
    QCOMPARE(written->value(QStringLiteral("other")), QVariant(true));
    // After a good write the last-good copy holds exactly the same bytes as the file.
    QCOMPARE(fileContent(store->filePath() + QStringLiteral(".last-good")), fileContent(store->filePath()));
}

// A folder that cannot be made (its place is taken by a file) fails every write, even for root.
// Each failed write says so in one line; a turn's changes are one write.
void TestDefaultsStore::eachTurnIsOneWriteAndAFailedWriteOneLine()
{
    TestHome home;
    // A plain file named like the folder keeps the folder from being made, so every write fails
    // whatever the user's rights.
    QFile blocker(home.filePath(QStringLiteral("blocked")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString path = home.filePath(QStringLiteral("blocked/defaults.dat"));
    ConsoleCapture console;
    // Counts console lines that name the file, one for each failed write.
    const auto linesAboutTheFile = [&console, &path] { return console.lines().filter(path).size(); };
    DefaultsStore store(path);

    store.setValue(QStringLiteral("a"), 1);
    store.setValues({{QStringLiteral("b"), 2}, {QStringLiteral("c"), 3}});
    store.remove(QStringLiteral("a"));
    // Three changes in one turn give one failed write and one line.
    QTRY_COMPARE(linesAboutTheFile(), 1);
    // With nothing pending, flush still reports failure but logs nothing new.
    QVERIFY(!store.flush());
    QCOMPARE(linesAboutTheFile(), 1);

    store.setValue(QStringLiteral("d"), 4);
    // A change in a new turn is a new write, so a second line.
    QTRY_COMPARE(linesAboutTheFile(), 2);
    store.setValue(QStringLiteral("e"), 5);
    QVERIFY(!store.flush());
    // flush straight after a change writes at once and logs the third line.
    QCOMPARE(linesAboutTheFile(), 3);
    QCOMPARE(store.integerValue(QStringLiteral("c")), 3);
    // A failed write also posts a user notice; UserNotices is shared, so the notice is dismissed
    // and its topic cleared before the test ends.
    QTRY_VERIFY(!UserNotices::shared().current().isEmpty());
    UserNotices::shared().dismiss();
    UserNotices::shared().clear(StoredFileWriter::noticeTopic());
}

namespace {

// A settings file written by hand: the header, then one value under "k" made by the writer.
QByteArray settingsFile(const std::function<void(QDataStream &)> &writeValue)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // The stream version is fixed so the hand-made bytes keep one encoding whichever Qt runs the
    // test.
    out.setVersion(QDataStream::Qt_6_4);
    // The header as built here: magic bytes, two numbers set to 1, then the key "k"; the writer
    // supplies the value.
    out << QByteArrayLiteral("LYRABOX-DEFAULTS") << qint32(1) << quint32(1) << QStringLiteral("k");
    writeValue(out);
    return bytes;
}

// Each level is a QVariant written by hand, with its type id, a zero null flag and a count of 1;
// the innermost level holds a single bool true.
void nestedLists(QDataStream &out, int depth)
{
    for (int i = 0; i < depth; ++i)
        out << quint32(QMetaType::QVariantList) << qint8(0) << quint32(1);
    out << quint32(QMetaType::Bool) << qint8(0) << true;
}

} // namespace

void TestDefaultsStore::hostileFilesAreKeptAsideWithoutCrashing_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("readable");

    // Thirty-one levels are read, thirty-three are refused, and thirty thousand must be refused
    // without crashing.
    QTest::addRow("lists nested 30,000 deep") << settingsFile([](QDataStream &out) { nestedLists(out, 30000); }) << false;
    QTest::addRow("lists nested 33 deep") << settingsFile([](QDataStream &out) { nestedLists(out, 33); }) << false;
    QTest::addRow("lists nested 31 deep are fine") << settingsFile([](QDataStream &out) { nestedLists(out, 31); }) << true;
    // A count far beyond the bytes that follow must be refused rather than trusted.
    QTest::addRow("a list claiming four billion items")
        << settingsFile([](QDataStream &out) { out << quint32(QMetaType::QVariantList) << qint8(0) << quint32(0xfffffff0); })
        << false;
    QTest::addRow("a string list claiming more strings than bytes")
        << settingsFile([](QDataStream &out) { out << quint32(QMetaType::QStringList) << qint8(0) << quint32(1000); })
        << false;
    // A QDateTime is a valid QVariant, but it is not a type the store writes, so the whole file is
    // refused.
    QTest::addRow("a type the store never writes")
        << settingsFile([](QDataStream &out) { out << QVariant(QDateTime::currentDateTimeUtc()); }) << false;
    // One byte left after the declared values makes the file unreadable.
    QTest::addRow("bytes after the values")
        << settingsFile([](QDataStream &out) { out << QVariant(true) << qint8(1); }) << false;
    QTest::addRow("a map of lists of strings")
        << settingsFile([](QDataStream &out) {
               out << QVariant(QVariantMap{{QStringLiteral("a"), QVariantList{QStringLiteral("歌"), QVariant(qint64(3))}}});
           })
        << true;
}

void TestDefaultsStore::hostileFilesAreKeptAsideWithoutCrashing()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, readable);
    TestHome home;
    const QString path = DefaultsStore::defaultFilePath();
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();

    // The warning is expected only for files the store refuses; a readable file keeps "k" and
    // leaves nothing aside.
    if (!readable)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("设置文件无法读取，已另存为")));
    auto store = home.openDefaults();
    QCOMPARE(store->contains(QStringLiteral("k")), readable);
    const QStringList aside = QFileInfo(path).dir().entryList({QStringLiteral("defaults.dat.unreadable-*")});
    QCOMPARE(aside.size(), readable ? 0 : 1);
}

void TestDefaultsStore::damagedFileComesBackFromTheLastGoodCopy_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<bool>("copyDamagedToo");
    // Each of four kinds of damage is tried with and without the copy damaged too, eight rows in
    // all.
    for (const bool copyDamaged : {false, true}) {
        const char *suffix = copyDamaged ? ", copy damaged too" : "";
        QTest::addRow("truncated%s", suffix) << QStringLiteral("truncated") << copyDamaged;
        QTest::addRow("zeros%s", suffix) << QStringLiteral("zeros") << copyDamaged;
        QTest::addRow("random bytes%s", suffix) << QStringLiteral("random") << copyDamaged;
        QTest::addRow("empty%s", suffix) << QStringLiteral("empty") << copyDamaged;
    }
}

// Playlists and favourites are the user's work: one damaged file must not take them with it.
void TestDefaultsStore::damagedFileComesBackFromTheLastGoodCopy()
{
    QFETCH(QString, damage);
    QFETCH(bool, copyDamagedToo);
    TestHome home;
    const QVariantList playlists{QVariantMap{{QStringLiteral("name"), QStringLiteral("跑步")},
                                             {QStringLiteral("songIds"), QStringList{QStringLiteral("a")}}}};
    const QStringList favourites{QStringLiteral("a"), QStringLiteral("b")};
    {
        auto store = home.openDefaults();
        store->setValue(QStringLiteral("playlists"), playlists);
        store->setValue(QStringLiteral("favorites"), favourites);
        store->setValue(QStringLiteral("volume"), 0.4);
    }
    const QString path = DefaultsStore::defaultFilePath();
    const auto damageFile = [&damage](const QString &file) {
        QFile stored(file);
        if (!stored.open(QIODevice::ReadWrite))
            return false;
        const QByteArray good = stored.readAll();
        QByteArray bad;
        // Truncation drops the last seven bytes, zeros and random bytes keep the length, and
        // "empty" leaves bad empty so the file ends up with no bytes.
        if (damage == QLatin1String("truncated"))
            bad = good.left(good.size() - 7);
        else if (damage == QLatin1String("zeros"))
            bad = QByteArray(good.size(), '\0');
        else if (damage == QLatin1String("random"))
            for (qsizetype i = 0; i < good.size(); ++i)
                bad.append(char(QRandomGenerator::global()->bounded(256)));
        return stored.resize(0) && stored.seek(0) && stored.write(bad) == bad.size();
    };
    QVERIFY(damageFile(path));
    // At this point the only other file starting with defaults.dat. is the last-good copy; none is
    // kept aside yet.
    const QStringList copies = QFileInfo(path).dir().entryList({QStringLiteral("defaults.dat.*")});
    if (copyDamagedToo) {
        QCOMPARE(copies.size(), 1);
        QVERIFY(damageFile(QFileInfo(path).dir().filePath(copies.first())));
    }

    QSignalSpy told(&UserNotices::shared(), &UserNotices::posted);
    auto store = home.openDefaults();
    // Opening posts exactly one notice, and the damaged file is kept aside once whether or not the
    // copy could be used.
    QCOMPARE(told.size(), 1);
    UserNotices::shared().dismiss();
    QCOMPARE(QFileInfo(path).dir().entryList({QStringLiteral("defaults.dat.unreadable-*")}).size(), 1);
    if (copyDamagedToo) {
        // With the copy damaged too, the notice says recovery failed and the store opens empty.
        QVERIFY(told.first().first().toString().contains(QStringLiteral("无法恢复")));
        QVERIFY(store->keys().isEmpty());
        return;
    }
    // Otherwise the notice says the values came from the last good copy, and playlists, favourites
    // and volume all read back as saved.
    QVERIFY(told.first().first().toString().contains(QStringLiteral("已从上次成功保存的副本恢复")));
    QCOMPARE(store->arrayValue(QStringLiteral("playlists")), playlists);
    QCOMPARE(store->stringListValue(QStringLiteral("favorites")), favourites);
    QCOMPARE(store->doubleValue(QStringLiteral("volume")), 0.4);

    // Saved again, the file reads by itself at the next start.
    store->setValue(QStringLiteral("volume"), 0.6);
    store.reset();
    auto restarted = home.openDefaults();
    // Reopening after the new save posts no further notice, so the main file read on its own, with
    // the new volume.
    QCOMPARE(told.size(), 1);
    QCOMPARE(restarted->arrayValue(QStringLiteral("playlists")), playlists);
    QCOMPARE(restarted->doubleValue(QStringLiteral("volume")), 0.6);
}

QTEST_GUILESS_MAIN(TestDefaultsStore)
#include "tst_defaultsstore.moc"
