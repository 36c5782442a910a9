#include "platform/AudioFileSearch.h"
#include "platform/medialibrary/MusicFolderIndex.h"
#include "platform/medialibrary/MusicFolderItemReader.h"
#include "platform/medialibrary/MusicFolderMount.h"
#include "platform/medialibrary/SystemMusicLibrary.h"
#include "services/library/MediaLibraryService.h"
#include "support/BindMount.h"
#include "support/SanitizerBuild.h"
#include "support/SmallFileSystem.h"
#include "support/TaggedAudioFixtures.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <ctime>

namespace {

// What the tag reader was asked to read, on the pool's threads.
class ReadLog
{
public:
    SystemMusicLibrary::ItemReader reader()
    {
        return [this](const QString &path) {
            std::function<void()> beforeRead;
            {
                QMutexLocker lock(&m_mutex);
                m_paths.append(path);
                beforeRead = std::exchange(m_beforeNextRead, {});
            }
            if (beforeRead)
                beforeRead();
            return MusicFolderItemReader::read(path);
        };
    }
    // Done once, on a pool thread, before the next file is read.
    void beforeNextRead(std::function<void()> action)
    {
        QMutexLocker lock(&m_mutex);
        m_beforeNextRead = std::move(action);
    }
    QStringList takePaths()
    {
        QMutexLocker lock(&m_mutex);
        QStringList paths = std::exchange(m_paths, {});
        paths.sort();
        return paths;
    }
    qsizetype count()
    {
        QMutexLocker lock(&m_mutex);
        return m_paths.size();
    }

private:
    QMutex m_mutex;
    QStringList m_paths;
    std::function<void()> m_beforeNextRead;
};

QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

double mainThreadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
}

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

QStringList titlesOf(const QList<Song> &songs)
{
    QStringList titles;
    for (const Song &song : songs)
        titles.append(song.title());
    titles.sort();
    return titles;
}

// What a screen shows of a song, field by field.
QString shownText(const Song &song)
{
    return QStringList{song.id(), song.title(), song.artist(), song.album(), song.albumId(),
                       QString::number(song.duration()), QString::number(song.trackNumber()),
                       song.assetURL() ? song.assetURL()->toLocalFile() : QString()}
        .join(u'|');
}

QStringList shownTexts(const QList<Song> &songs)
{
    QStringList texts;
    for (const Song &song : songs)
        texts.append(shownText(song));
    texts.sort();
    return texts;
}

} // namespace

// The program started once on the same folder and index: a library, the service over it, and the
// songs the service published, in the order it published them.
struct Start
{
    Start(const QString &music, const QString &index, ReadLog &log,
          std::chrono::milliseconds settleTime = std::chrono::milliseconds(1500),
          std::chrono::milliseconds returnCheckInterval = std::chrono::milliseconds(5000),
          MusicFolderCheck::MountCheck isMounted = {})
        : library(music, SystemMusicLibrary::Setup{index, nullptr, log.reader(), settleTime, returnCheckInterval,
                                                   std::move(isMounted)})
        , service(library)
    {
        QObject::connect(&service, &MediaLibraryService::songsChanged, &service, [this, &log] {
            published.append(service.songs());
            readsWhenPublished.append(log.count());
        });
    }
    void load() { awaitFuture(service.loadLibrary()); }

    SystemMusicLibrary library;
    MediaLibraryService service;
    QList<QList<Song>> published;
    QList<qsizetype> readsWhenPublished;
};

class TestMusicFolderIndex : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void secondStartShowsTheIndexBeforeAnyTagRead();
    void changedFileIsReadAgainAlone_data();
    void changedFileIsReadAgainAlone();
    void newFilesAreReadAndRemovedOnesDrop();
    void unusableIndexMeansOneFullScan_data();
    void unusableIndexMeansOneFullScan();
    void indexLostWhileRunningIsWrittenAgain_data();
    void indexLostWhileRunningIsWrittenAgain();
    void changesWhileRunningAreChecked();
    void manyFoldersAreWatchedOffTheMainThread();
    void filesOfOneAlbumShareItsNames();
    void everySpellingOfTheFolderKeepsThePaths_data();
    void everySpellingOfTheFolderKeepsThePaths();
    void folderOutOfReachKeepsTheIndex_data();
    void folderOutOfReachKeepsTheIndex();
    void emptyMountPointKeepsTheIndex();
    void realMountPointLeftEmptyKeepsTheIndex_data();
    void realMountPointLeftEmptyKeepsTheIndex();
    void fstabNamesMountPoints_data();
    void fstabNamesMountPoints();
    void mountinfoNamesMountPoints_data();
    void mountinfoNamesMountPoints();
    void boundFolderIsAMountPoint_data();
    void boundFolderIsAMountPoint();

private:
    QString indexPath() const { return m_data->filePath("music-folder.index"); }
    QStringList asideFiles() const
    {
        return QDir(m_data->path()).entryList({"music-folder.index.unreadable-*"}, QDir::Files);
    }

    std::unique_ptr<QTemporaryDir> m_music;
    std::unique_ptr<QTemporaryDir> m_data;
    ReadLog m_log;
    QString m_night;
    QString m_spring;
    QString m_loose;
};

void TestMusicFolderIndex::init()
{
    m_music = std::make_unique<QTemporaryDir>();
    m_data = std::make_unique<QTemporaryDir>();
    m_night = TaggedAudioFixtures::place("tagged.mp3", m_music->path(), "night.mp3");
    m_spring = TaggedAudioFixtures::place("tagged.flac", m_music->path() + "/古典/四季", "spring.flac");
    m_loose = TaggedAudioFixtures::place("plain.wav", m_music->path() + "/loose", "Loose Tone.wav");
    Start first(m_music->path(), indexPath(), m_log);
    first.load();
    QCOMPARE(m_log.takePaths(), sorted({m_night, m_loose, m_spring}));
    QVERIFY(QFile::exists(indexPath()));
}

void TestMusicFolderIndex::cleanup()
{
    m_log.takePaths();
    m_music.reset();
    m_data.reset();
}

// The list a second start shows comes whole from the index, before any tag is read, and a folder
// that did not change is neither read nor published again.
void TestMusicFolderIndex::secondStartShowsTheIndexBeforeAnyTagRead()
{
    ReadLog scanLog;
    Start scanned(m_music->path(), QString(), scanLog);
    scanned.load();

    Start second(m_music->path(), indexPath(), m_log);
    second.load();
    QCOMPARE(second.published.size(), 1);
    QCOMPARE(second.readsWhenPublished, QList<qsizetype>{0});
    QCOMPARE(m_log.takePaths(), QStringList());
    QCOMPARE(shownTexts(second.service.songs()), shownTexts(scanned.service.songs()));
    QCOMPARE(second.service.albums().size(), scanned.service.albums().size());
    QCOMPARE(second.service.artists().size(), scanned.service.artists().size());
    QVERIFY(!second.service.isLoading());
}

void TestMusicFolderIndex::changedFileIsReadAgainAlone_data()
{
    QTest::addColumn<bool>("newContent");
    QTest::addColumn<QString>("title");
    // Tags written in place keep the file's size at times: the time alone sends it to be read.
    QTest::addRow("modification time only") << false << QStringLiteral("夜航 Night Drive");
    QTest::addRow("other content, other size") << true << QStringLiteral("night");
}

void TestMusicFolderIndex::changedFileIsReadAgainAlone()
{
    QFETCH(bool, newContent);
    QFETCH(QString, title);
    if (newContent) {
        QVERIFY(QFile::remove(m_night));
        QVERIFY(QFile::copy(TaggedAudioFixtures::path("untagged.mp3"), m_night));
    }
    QFile night(m_night);
    QVERIFY(night.open(QIODevice::ReadWrite));
    QVERIFY(night.setFileTime(QDateTime::currentDateTimeUtc().addSecs(3600), QFileDevice::FileModificationTime));
    night.close();

    Start second(m_music->path(), indexPath(), m_log);
    second.load();
    QCOMPARE(m_log.takePaths(), QStringList{m_night});
    QCOMPARE(second.readsWhenPublished.first(), 0);
    QCOMPARE(second.published.size(), 2);
    QVERIFY(titlesOf(second.service.songs()).contains(title));
    QCOMPARE(second.service.songs().size(), 3);

    // The index now holds the file as it is.
    Start third(m_music->path(), indexPath(), m_log);
    third.load();
    QCOMPARE(m_log.takePaths(), QStringList());
    QVERIFY(titlesOf(third.service.songs()).contains(title));
}

void TestMusicFolderIndex::newFilesAreReadAndRemovedOnesDrop()
{
    QVERIFY(QFile::remove(m_spring));
    const QString sea = TaggedAudioFixtures::place("tagged.m4a", m_music->path() + "/海岸", "sea.m4a");

    Start second(m_music->path(), indexPath(), m_log);
    second.load();
    QCOMPARE(m_log.takePaths(), QStringList{sea});
    QCOMPARE(titlesOf(second.published.first()), (QStringList{"Loose Tone", "夜航 Night Drive", "春日 Spring"}));
    QCOMPARE(titlesOf(second.service.songs()), (QStringList{"Loose Tone", "夜航 Night Drive", "海风 Sea Breeze"}));
    QCOMPARE(second.service.albums().size(), 3);

    Start third(m_music->path(), indexPath(), m_log);
    third.load();
    QCOMPARE(m_log.takePaths(), QStringList());
    QCOMPARE(titlesOf(third.service.songs()), titlesOf(second.service.songs()));
}

void TestMusicFolderIndex::unusableIndexMeansOneFullScan_data()
{
    QTest::addColumn<int>("damage");
    QTest::addColumn<bool>("setAside");
    enum { truncated, garbage, empty, otherFolder };
    QTest::addRow("cut off in an entry") << int(truncated) << true;
    QTest::addRow("not an index") << int(garbage) << true;
    QTest::addRow("empty file") << int(empty) << true;
    QTest::addRow("another folder's") << int(otherFolder) << false;
}

void TestMusicFolderIndex::unusableIndexMeansOneFullScan()
{
    QFETCH(int, damage);
    QFETCH(bool, setAside);
    QFile index(indexPath());
    QVERIFY(index.open(QIODevice::ReadOnly));
    const QByteArray whole = index.readAll();
    index.close();
    const QList<QByteArray> damaged{
        whole.left(whole.size() - 7),
        QByteArray("\x89PNG\r\n\x1a\n").repeated(40),
        QByteArray(),
        MusicFolderIndex::encode(m_data->path(), {}),
    };
    QVERIFY(index.open(QIODevice::WriteOnly | QIODevice::Truncate));
    index.write(damaged.at(damage));
    index.close();

    if (setAside)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^⚠️ 无法读取的音乐文件夹索引已另存为 .*unreadable-"));
    Start second(m_music->path(), indexPath(), m_log);
    second.load();
    QCOMPARE(m_log.takePaths(), sorted({m_night, m_loose, m_spring}));
    QCOMPARE(second.published.size(), 1);
    QCOMPARE(second.service.songs().size(), 3);
    QCOMPARE(asideFiles().size(), setAside ? 1 : 0);
    if (setAside) {
        QFile aside(QDir(m_data->path()).filePath(asideFiles().first()));
        QVERIFY(aside.open(QIODevice::ReadOnly));
        QCOMPARE(aside.readAll(), damaged.at(damage));
    }

    // The scan wrote a whole index again.
    Start third(m_music->path(), indexPath(), m_log);
    third.load();
    QCOMPARE(m_log.takePaths(), QStringList());
    QCOMPARE(third.service.songs().size(), 3);
}

// Once the index holds what a check found, the files are not kept in memory as well: the next
// check compares with the index. One lost or spoilt meanwhile costs that check a full read, and
// the check writes it whole again.
void TestMusicFolderIndex::indexLostWhileRunningIsWrittenAgain_data()
{
    QTest::addColumn<bool>("removed");
    QTest::addRow("removed") << true;
    QTest::addRow("overwritten with something else") << false;
}

void TestMusicFolderIndex::indexLostWhileRunningIsWrittenAgain()
{
    QFETCH(bool, removed);
    Start running(m_music->path(), indexPath(), m_log);
    running.load();
    QCOMPARE(m_log.takePaths(), QStringList());

    if (removed) {
        QVERIFY(QFile::remove(indexPath()));
    } else {
        QFile index(indexPath());
        QVERIFY(index.open(QIODevice::WriteOnly | QIODevice::Truncate));
        index.write(QByteArray("not an index"));
        index.close();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^⚠️ 无法读取的音乐文件夹索引已另存为 .*unreadable-"));
    }
    running.load();
    QCOMPARE(m_log.takePaths(), sorted({m_night, m_loose, m_spring}));
    QCOMPARE(running.service.songs().size(), 3);

    Start next(m_music->path(), indexPath(), m_log);
    next.load();
    QCOMPARE(m_log.takePaths(), QStringList());
    QCOMPARE(shownTexts(next.service.songs()), shownTexts(running.service.songs()));
}

// A file added to a watched folder and a file removed while the program runs show after one
// check that reads only the new file.
// Thousands of files read from the index hold one copy of each album and artist name.
void TestMusicFolderIndex::filesOfOneAlbumShareItsNames()
{
    QList<IndexedMusicFile> files(2);
    for (qsizetype i = 0; i < files.size(); ++i) {
        files[i].path = m_music->path() + QStringLiteral("/%1.mp3").arg(i);
        files[i].item.title = QStringLiteral("歌曲 %1").arg(i);
        files[i].item.artist = QStringLiteral("周杰伦");
        files[i].item.albumTitle = QStringLiteral("叶惠美");
        files[i].item.albumArtist = QStringLiteral("周杰伦");
    }
    const MusicFolderIndex::Loaded loaded =
        MusicFolderIndex::decode(MusicFolderIndex::encode(m_music->path(), files), m_music->path());
    QCOMPARE(loaded.files.size(), 2);
    const MediaItem &first = loaded.files.at(0).item;
    const MediaItem &second = loaded.files.at(1).item;
    QCOMPARE(second.albumTitle, first.albumTitle);
    QCOMPARE(second.albumTitle->constData(), first.albumTitle->constData());
    QCOMPARE(second.artist->constData(), first.artist->constData());
    QCOMPARE(second.albumArtist->constData(), first.artist->constData());
}

void TestMusicFolderIndex::changesWhileRunningAreChecked()
{
    Start running(m_music->path(), indexPath(), m_log, std::chrono::milliseconds(20));
    running.load();
    const QString sea = TaggedAudioFixtures::place("tagged.m4a", m_music->path() + "/古典/四季", "sea.m4a");
    QVERIFY(QFile::remove(m_loose));
    QVERIFY(QTest::qWaitFor(
        [&] {
            return titlesOf(running.service.songs()) == QStringList{"夜航 Night Drive", "春日 Spring", "海风 Sea Breeze"}
                && !running.service.isLoading();
        },
        60000));
    QCOMPARE(m_log.takePaths(), QStringList{sea});
}

// However many folders a scan lists, watching them all costs the main thread (the window's) less
// than a frame of processor time, and a change in the last of them is heard.
void TestMusicFolderIndex::manyFoldersAreWatchedOffTheMainThread()
{
    for (int artist = 0; artist < 4000; ++artist)
        QVERIFY(QDir().mkpath(m_music->path() + QStringLiteral("/歌手 %1").arg(artist)));
    // The folder whose watch comes last: the scan lists the folders in this order.
    const QString last = AudioFileSearch::search(m_music->path()).folders.constLast();
    SystemMusicLibrary library(m_music->path(),
                               SystemMusicLibrary::Setup{{}, nullptr, m_log.reader(), std::chrono::milliseconds(20)});
    QSignalSpy changed(&library, &SystemMusicLibrary::folderChanged);
    const double cpuBefore = mainThreadCpuMs();
    // Waiting sleeps in the event loop: looking again and again would cost the main thread too.
    QEventLoop scanning;
    library.scan([&scanning](const MusicLibraryContents &, SystemMusicLibrary::CheckOutcome) { scanning.quit(); });
    QTimer::singleShot(60000, &scanning, [&scanning] { scanning.exit(1); });
    QCOMPARE(scanning.exec(), 0);
    // Files keep coming into that folder until one is heard of: then every folder is watched. One
    // every tenth of a second, so the folder is quiet for the settle time in between; the test's
    // own making of files is not counted.
    double makingMs = 0;
    int made = 0;
    QTimer maker;
    connect(&maker, &QTimer::timeout, this, [&] {
        const double makingBefore = mainThreadCpuMs();
        QFile(last + QStringLiteral("/新歌 %1.mp3").arg(++made)).open(QIODevice::WriteOnly);
        makingMs += mainThreadCpuMs() - makingBefore;
    });
    maker.start(100);
    QVERIFY(changed.wait(60000));
    const double cpuMs = mainThreadCpuMs() - cpuBefore - makingMs;
    QVERIFY2(cpuMs < 16.0 * SanitizerBuild::slowdown, qPrintable(QStringLiteral("%1 ms").arg(cpuMs)));
}

// "~/Music/" and "~/Music" are one folder, and "/" is a folder too: every file comes back from the
// index at the path it was stored with.
void TestMusicFolderIndex::everySpellingOfTheFolderKeepsThePaths_data()
{
    QTest::addColumn<QString>("savedWith");
    QTest::addColumn<QString>("loadedWith");
    QTest::addColumn<QStringList>("paths");

    const QStringList music{"/home/用户/Music/rock/song.mp3", "/home/用户/Music/a.flac",
                            "/home/用户/Music/周杰伦/叶惠美/晴天.m4a"};
    const QString plain = QStringLiteral("/home/用户/Music");
    const QString slashed = QStringLiteral("/home/用户/Music/");
    QTest::addRow("plain") << plain << plain << music;
    QTest::addRow("ending in /") << slashed << slashed << music;
    QTest::addRow("saved with /, loaded without") << slashed << plain << music;
    QTest::addRow("loose spelling") << QStringLiteral("/home//用户/./Music/") << plain << music;
    QTest::addRow("the root folder") << QStringLiteral("/") << QStringLiteral("/")
                                     << QStringList{"/rock/song.mp3", "/a.flac", "/x/y/z.ogg"};
}

void TestMusicFolderIndex::everySpellingOfTheFolderKeepsThePaths()
{
    QFETCH(QString, savedWith);
    QFETCH(QString, loadedWith);
    QFETCH(QStringList, paths);
    QList<IndexedMusicFile> files;
    for (const QString &path : paths) {
        IndexedMusicFile file{path, 1000, 2000, {}};
        file.item.title = QFileInfo(path).baseName();
        file.item.assetPath = path;
        files.append(file);
    }
    const MusicFolderIndex::Loaded loaded =
        MusicFolderIndex::decode(MusicFolderIndex::encode(savedWith, files), loadedWith);
    QCOMPARE(loaded.outcome, MusicFolderIndex::Outcome::loaded);
    QStringList loadedPaths;
    for (const IndexedMusicFile &file : loaded.files) {
        loadedPaths.append(file.path);
        QCOMPARE(file.item.assetPath, file.path);
    }
    QCOMPARE(loadedPaths, paths);
}

// A music folder on a disk or share that is not mounted, when the program starts, at a check's
// start or while it reads: nothing is dropped, the index stays as it was, the kept songs are
// shown, and the status says the folder is out of reach. Once it is back, that is noticed without
// being asked, and only what changed is read.
void TestMusicFolderIndex::folderOutOfReachKeepsTheIndex_data()
{
    QTest::addColumn<QString>("gone");
    QTest::addRow("gone before the program starts") << "before start";
    QTest::addRow("gone when the check starts") << "before check";
    QTest::addRow("gone while a changed file is read") << "while reading";
}

void TestMusicFolderIndex::folderOutOfReachKeepsTheIndex()
{
    QFETCH(QString, gone);
    const QString music = m_music->path();
    const QString away = music + "-unmounted";
    const auto mountBack = qScopeGuard([&] { QDir().rename(away, music); });
    const QByteArray index = contentsOf(indexPath());
    QFile night(m_night);
    QVERIFY(night.open(QIODevice::ReadWrite));
    QVERIFY(night.setFileTime(QDateTime::currentDateTimeUtc().addSecs(3600), QFileDevice::FileModificationTime));
    night.close();

    if (gone == "before start")
        QVERIFY(QDir().rename(music, away));
    Start running(music, indexPath(), m_log, std::chrono::milliseconds(1500), std::chrono::milliseconds(50));
    if (gone == "while reading")
        m_log.beforeNextRead([music, away] { QDir().rename(music, away); });
    else if (gone == "before check")
        QVERIFY(QDir().rename(music, away));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^⚠️ 无法访问音乐文件夹，保留上次的索引: "));
    running.load();
    QVERIFY(QFileInfo::exists(away));
    QCOMPARE(m_log.takePaths(), gone == "while reading" ? QStringList{m_night} : QStringList());
    QCOMPARE(running.service.authorizationStatus(), SystemMusicLibrary::AuthorizationStatus::denied);
    QVERIFY(!running.service.isLoading());
    QCOMPARE(running.published.size(), 1);
    QCOMPARE(titlesOf(running.service.songs()), (QStringList{"Loose Tone", "夜航 Night Drive", "春日 Spring"}));
    QCOMPARE(contentsOf(indexPath()), index);

    QVERIFY(QDir().rename(away, music));
    QTRY_COMPARE(running.service.authorizationStatus(), SystemMusicLibrary::AuthorizationStatus::authorized);
    QTRY_VERIFY(!running.service.isLoading());
    QCOMPARE(m_log.takePaths(), QStringList{m_night});
    QCOMPARE(running.service.songs().size(), 3);
    Start next(music, indexPath(), m_log);
    next.load();
    QCOMPARE(m_log.takePaths(), QStringList());
}

// A music folder on a disk or share that is not mounted yet is an empty folder, the mount point.
// When it was a mount point at the last check (the index records it) and nothing is mounted on it
// now, it is out of reach like a missing folder: the kept songs are shown, the index stays, the
// status says so; once the disk is mounted that is noticed without being asked, and nothing is
// read again.
void TestMusicFolderIndex::emptyMountPointKeepsTheIndex()
{
    const QString music = m_music->path();
    const QString disk = m_data->filePath("disk");
    std::atomic<bool> mounted = true;
    const auto isMounted = [&mounted](const QString &) { return mounted.load(); };
    {
        // The index made in init() knew of no mount: this check records one and writes it.
        Start indexed(music, indexPath(), m_log, std::chrono::milliseconds(1500), std::chrono::milliseconds(5000),
                      isMounted);
        indexed.load();
    }
    QCOMPARE(m_log.takePaths(), QStringList());
    const QByteArray index = contentsOf(indexPath());
    QCOMPARE(MusicFolderIndex::decode(index, music).mountPoint, true);

    QVERIFY(QDir().rename(music, disk));
    QVERIFY(QDir().mkdir(music));
    mounted = false;
    const auto mountBack = qScopeGuard([&] {
        if (QDir().rmdir(music))
            QDir().rename(disk, music);
    });
    Start running(music, indexPath(), m_log, std::chrono::milliseconds(1500), std::chrono::milliseconds(50),
                  isMounted);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^⚠️ 无法访问音乐文件夹，保留上次的索引: "));
    running.load();
    QCOMPARE(running.service.authorizationStatus(), SystemMusicLibrary::AuthorizationStatus::denied);
    QVERIFY(running.service.isFolderOutOfReach());
    QVERIFY(!running.service.isLoading());
    QCOMPARE(titlesOf(running.service.songs()), (QStringList{"Loose Tone", "夜航 Night Drive", "春日 Spring"}));
    QCOMPARE(contentsOf(indexPath()), index);

    QVERIFY(QDir().rmdir(music));
    QVERIFY(QDir().rename(disk, music));
    mounted = true;
    QTRY_COMPARE(running.service.authorizationStatus(), SystemMusicLibrary::AuthorizationStatus::authorized);
    QTRY_VERIFY(!running.service.isLoading());
    QCOMPARE(m_log.takePaths(), QStringList());
    QCOMPARE(running.service.songs().size(), 3);
    QCOMPARE(contentsOf(indexPath()), index);
}

// The same with real mounts, whatever lies on the folder: a disk of its own, or a folder of the
// same disk bound onto it, which leaves the folder its parent's device number.
void TestMusicFolderIndex::realMountPointLeftEmptyKeepsTheIndex_data()
{
    QTest::addColumn<bool>("ownFileSystem");
    QTest::addRow("a file system of its own") << true;
    QTest::addRow("a folder of the same disk bound on it") << false;
}

void TestMusicFolderIndex::realMountPointLeftEmptyKeepsTheIndex()
{
    QFETCH(bool, ownFileSystem);
    std::optional<SmallFileSystem> ownDisk;
    QString disk = m_music->path();
    if (ownFileSystem) {
        ownDisk.emplace();
        if (!ownDisk->isMounted())
            QSKIP(qPrintable(ownDisk->failureReason()));
        disk = ownDisk->path();
        TaggedAudioFixtures::place("tagged.mp3", disk, "night.mp3");
        TaggedAudioFixtures::place("tagged.flac", disk + "/古典/四季", "spring.flac");
        TaggedAudioFixtures::place("plain.wav", disk + "/loose", "Loose Tone.wav");
    }
    const QString music = m_data->filePath("音乐");
    const QString keptIndex = m_data->filePath("mounted.index");
    QVERIFY(QDir().mkdir(music));
    std::optional<BindMount> mounted(std::in_place, disk, music);
    if (!mounted->isMounted())
        QSKIP(qPrintable(mounted->failureReason()));
    {
        Start indexed(music, keptIndex, m_log);
        indexed.load();
    }
    QCOMPARE(m_log.takePaths().size(), 3);
    const QByteArray index = contentsOf(keptIndex);

    mounted.reset();
    Start running(music, keptIndex, m_log, std::chrono::milliseconds(1500), std::chrono::milliseconds(50));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^⚠️ 无法访问音乐文件夹，保留上次的索引: "));
    running.load();
    QCOMPARE(titlesOf(running.service.songs()), (QStringList{"Loose Tone", "夜航 Night Drive", "春日 Spring"}));
    QVERIFY(running.service.isFolderOutOfReach());
    QCOMPARE(running.service.authorizationStatus(), SystemMusicLibrary::AuthorizationStatus::denied);
    QCOMPARE(contentsOf(keptIndex), index);

    mounted.emplace(disk, music);
    QVERIFY(mounted->isMounted());
    QTRY_COMPARE(running.service.authorizationStatus(), SystemMusicLibrary::AuthorizationStatus::authorized);
    QTRY_VERIFY(!running.service.isLoading());
    QVERIFY(!running.service.isFolderOutOfReach());
    QCOMPARE(m_log.takePaths(), QStringList());
    QCOMPARE(running.service.songs().size(), 3);
    QCOMPARE(contentsOf(keptIndex), index);
}

void TestMusicFolderIndex::fstabNamesMountPoints_data()
{
    QTest::addColumn<QByteArray>("fstab");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("listed");
    const QByteArray fstab = "# <file system> <mount point> <type> <options> <dump> <pass>\n"
                             "UUID=1234 / ext4 errors=remount-ro 0 1\n"
                             "\t/dev/sdb1\t/media/音乐\text4\tnoauto,user 0 2\n"
                             "//nas/share /mnt/My\\040Music cifs credentials=/etc/nas 0 0\n"
                             "#/dev/sdc1 /mnt/old ext4 defaults 0 2\n";
    QTest::addRow("a disk's folder, tabs between the fields") << fstab << "/media/音乐" << true;
    QTest::addRow("spelt with a trailing slash") << fstab << "/media/音乐/" << true;
    QTest::addRow("a blank written as \\040") << fstab << "/mnt/My Music" << true;
    QTest::addRow("a folder below a mount point") << fstab << "/media/音乐/专辑" << false;
    QTest::addRow("a line that is a comment") << fstab << "/mnt/old" << false;
    QTest::addRow("not there") << fstab << "/home/user/Music" << false;
    QTest::addRow("an empty file") << QByteArray() << "/media/音乐" << false;
}

void TestMusicFolderIndex::fstabNamesMountPoints()
{
    QFETCH(QByteArray, fstab);
    QFETCH(QString, folder);
    QFETCH(bool, listed);
    QCOMPARE(MusicFolderMount::fstabLists(fstab, folder), listed);
}

void TestMusicFolderIndex::mountinfoNamesMountPoints_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("listed");
    QTest::addRow("a disk's folder") << "/media/音乐" << true;
    QTest::addRow("a folder bound from another") << "/home/user/My Music" << true;
    QTest::addRow("the folder that is bound elsewhere") << "/srv/music" << false;
    QTest::addRow("a folder below a mount point") << "/media/音乐/专辑" << false;
    QTest::addRow("not there") << "/home/user/Music" << false;
    QTest::addRow("a carriage return, a vertical tab and a form feed in the name")
        << "/mnt/disk\r2\v\fmusic" << true;
}

// The bound folder's own path stands in the fourth field, the place it is bound to in the fifth.
void TestMusicFolderIndex::mountinfoNamesMountPoints()
{
    QFETCH(QString, folder);
    QFETCH(bool, listed);
    const QByteArray mountinfo = "28 1 254:0 / / rw,relatime - ext4 /dev/vda rw\n"
                                 "41 28 8:17 / /media/音乐 rw,nosuid shared:30 - ext4 /dev/sdb1 rw\n"
                                 "46 28 254:0 /srv/music /home/user/My\\040Music rw,relatime - ext4 /dev/vda rw\n"
                                 "52 28 8:33 / /mnt/disk\r2\v\fmusic rw,relatime - ext4 /dev/sdc1 rw\n";
    QCOMPARE(MusicFolderMount::mountinfoLists(mountinfo, folder), listed);
}

void TestMusicFolderIndex::boundFolderIsAMountPoint_data()
{
    QTest::addColumn<QString>("name");
    QTest::addRow("plain") << "音乐";
    QTest::addRow("blanks and a tab") << "My Music\t2";
    QTest::addRow("a backslash") << "a\\b";
    QTest::addRow("a carriage return") << "music\r";
    QTest::addRow("a vertical tab and a form feed") << "mu\vsi\fc";
    QTest::addRow("a line feed") << "mu\nsic";
}

// A folder of the same disk bound onto the music folder keeps its parent's device: only the
// process's table of mounts tells, whatever the folder's name holds.
void TestMusicFolderIndex::boundFolderIsAMountPoint()
{
    QFETCH(QString, name);
    const QString music = m_data->filePath(name);
    QVERIFY(QDir().mkdir(music));
    QVERIFY(!MusicFolderMount::isMounted(music));
    const BindMount mounted(m_music->path(), music);
    if (!mounted.isMounted())
        QSKIP(qPrintable(mounted.failureReason()));
    QVERIFY(MusicFolderMount::isMounted(music));
}

QTEST_GUILESS_MAIN(TestMusicFolderIndex)
#include "tst_musicfolderindex.moc"
