/*
 * Mounts a small real file system and fills it, then checks that settings, the music folder index,
 * the imported song index, local imports and WebDAV downloads fail without changing what was
 * stored before. Each case checks the failing call's result and compares the stored bytes with a
 * copy taken before filling. It also counts UserNotices posts, expecting exactly one per case,
 * with the writer's topic cleared in init. Where it applies, the case frees space and reopens the
 * store to see the earlier content. HomeOn points LYRABOX_HOME at the small disk while the
 * settings path is looked up.
 */
#include "platform/DefaultsStore.h"
#include "platform/StoredFileWriter.h"
#include "platform/UserNotices.h"
#include "platform/audio/ByteSource.h"
#include "platform/medialibrary/MusicFolderIndex.h"
#include "services/import/ImportedSongIndex.h"
#include "services/import/LocalMusicImportService.h"
#include "services/webdav/WebDAVCache.h"
#include "services/webdav/WebDAVStreamingService.h"
#include "support/SmallFileSystem.h"
#include "support/TaggedAudioFixtures.h"
#include "support/TestHttpServer.h"

#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Gives an empty array when the file cannot be opened, so a missing file compares equal to an
// empty one.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// LYRABOX_HOME on the small file system while the object lives.
class HomeOn
{
public:
    // The old value is read in the initializer, before the constructor body overwrites it.
    explicit HomeOn(const QString &path)
        : m_previous(qgetenv("LYRABOX_HOME"))
    {
        qputenv("LYRABOX_HOME", path.toUtf8());
    }
    // A variable that was unset before comes back as set to an empty value, since qgetenv returned
    // an empty array for it.
    ~HomeOn() { qputenv("LYRABOX_HOME", m_previous); }

private:
    QByteArray m_previous;
};

} // namespace

// Stored files on a real file system filled to the last byte: every write fails there, and each
// must leave the file it would have replaced exactly as it was, and tell the user once, in
// Chinese, why.
class TestFullDisk : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void settingsKeepTheirContent();
    void importIndexKeepsItsContent();
    void musicFolderIndexKeepsItsContent();
    void importOntoAFullDiskSaysWhyAndKeepsEarlierImports();
    void webdavDownloadOntoAFullDiskSaysWhyInChinese();

private:
    // Recreated in init for every case, so each case starts on a fresh disk with free space.
    std::unique_ptr<SmallFileSystem> m_disk;
};

void TestFullDisk::init()
{
    m_disk = std::make_unique<SmallFileSystem>();
    // The case is skipped with the disk's own reason when the file system cannot be mounted.
    if (!m_disk->isMounted())
        QSKIP(qPrintable(m_disk->failureReason()));
    // Each case speaks to the user anew.
    UserNotices::shared().clear(StoredFileWriter::noticeTopic());
}

void TestFullDisk::settingsKeepTheirContent()
{
    HomeOn home(m_disk->path());
    // A new user's settings: a few playlists and favourites, a few kilobytes in all.
    QString playlists;
    // Forty playlist entries make the file large; the size check below makes sure there is real
    // content a partial write could damage.
    for (int i = 0; i < 40; ++i)
        playlists += u"{\"id\":\"%1\",\"name\":\"歌单 %1\",\"songIds\":[\"a\",\"b\",\"c\"]}"_s.arg(i);
    {
        DefaultsStore store(DefaultsStore::defaultFilePath());
        store.setValue(u"playlists"_s, playlists);
        store.setValue(u"volume"_s, 0.5);
        QVERIFY(store.flush());
    }
    const QString path = DefaultsStore::defaultFilePath();
    const QByteArray before = readFile(path);
    QVERIFY(before.size() > 3000);

    // The disk is filled only after the baseline file exists.
    QVERIFY(m_disk->fill());
    QSignalSpy told(&UserNotices::shared(), &UserNotices::posted);
    {
        // A second store on the same path: every flush fails and lastWriteSucceeded reports it.
        // The 0.8 set in memory can still be read back, though none of it reached the disk.
        DefaultsStore store(path);
        store.setValue(u"volume"_s, 0.8);
        QVERIFY(!store.flush());
        QVERIFY(!store.lastWriteSucceeded());
        store.setValue(u"favorites"_s, QStringList{u"a"_s});
        QVERIFY(!store.flush());
        store.setValue(u"lastPlaybackState"_s, QByteArray("{}"));
        QCOMPARE(store.doubleValue(u"volume"_s), 0.8);
    }
    // After the store is destroyed, the file's bytes must still equal the baseline.
    QCOMPARE(readFile(path), before);
    // The writer tells the user from its own thread: the notice comes through the event loop.
    QTRY_COMPARE(told.size(), 1);
    QVERIFY2(told.first().first().toString().startsWith(u"磁盘空间不足，无法保存设置"_s),
             qPrintable(told.first().first().toString()));
    QVERIFY(!UserNotices::shared().current().isEmpty());
    UserNotices::shared().dismiss();

    // After space is freed, a fresh store reads the playlists and the volume 0.5 from before
    // filling, not the 0.8 that failed to save.
    m_disk->makeRoom();
    DefaultsStore restarted(path);
    QCOMPARE(restarted.stringValue(u"playlists"_s), playlists);
    QCOMPARE(restarted.doubleValue(u"volume"_s), 0.5);
}

void TestFullDisk::musicFolderIndexKeepsItsContent()
{
    const QString folder = QDir(m_disk->path()).filePath(u"Music"_s);
    QVERIFY(QDir().mkpath(folder));
    MusicFolderIndex index(QDir(m_disk->path()).filePath(u"music-folder.index"_s), folder);
    QList<IndexedMusicFile> files;
    // Thirty entries with sizes 1000 to 1029; the list is saved while the disk still has room.
    for (int i = 0; i < 30; ++i) {
        IndexedMusicFile file;
        file.path = QDir(folder).filePath(u"歌曲 %1.mp3"_s.arg(i));
        file.size = 1000 + i;
        files.append(file);
    }
    QVERIFY(index.save(files));
    const QByteArray before = readFile(QDir(m_disk->path()).filePath(u"music-folder.index"_s));
    QVERIFY(!before.isEmpty());

    QVERIFY(m_disk->fill());
    QSignalSpy told(&UserNotices::shared(), &UserNotices::posted);
    // The doubled list cannot be written to the full disk. The index file stays byte for byte as
    // it was, and the notice is counted without waiting.
    QVERIFY(!index.save(files + files));
    QCOMPARE(readFile(QDir(m_disk->path()).filePath(u"music-folder.index"_s)), before);
    QCOMPARE(told.size(), 1);
    QVERIFY(told.first().first().toString().startsWith(u"磁盘空间不足，无法保存音乐文件夹索引"_s));
    UserNotices::shared().dismiss();
}

void TestFullDisk::importIndexKeepsItsContent()
{
    const QString metadata = QDir(m_disk->path()).filePath(u"LocalMusic"_s);
    QVERIFY(QDir().mkpath(metadata));
    const QString audio = TaggedAudioFixtures::place(u"plain.wav"_s, m_disk->path(), u"song.wav"_s);
    ImportedSongIndex index(metadata);
    const Song song(Song::Source::MusicFolder, u"id"_s, u"歌"_s, u"人"_s, u"专辑"_s, u"album"_s, 1.0, 0, QDateTime::currentDateTimeUtc(),
                    std::nullopt, QUrl::fromLocalFile(audio), std::nullopt);
    // A one-song index is saved before filling; the fresh load at the end must find exactly that
    // song.
    QVERIFY(index.save({song}));
    const QByteArray before = readFile(index.filePath());

    QVERIFY(m_disk->fill());
    QSignalSpy told(&UserNotices::shared(), &UserNotices::posted);
    // Two failing saves of larger lists still give a single notice.
    QVERIFY(!index.save({song, song}));
    QVERIFY(!index.save({song, song, song}));
    QCOMPARE(readFile(index.filePath()), before);
    QCOMPARE(told.size(), 1);
    QVERIFY(told.first().first().toString().startsWith(u"磁盘空间不足，无法保存歌曲索引"_s));
    UserNotices::shared().dismiss();

    const ImportedSongIndex::LoadResult loaded = ImportedSongIndex(metadata).load();
    QVERIFY(loaded.songs);
    QCOMPARE(loaded.songs->size(), 1);
}

void TestFullDisk::importOntoAFullDiskSaysWhyAndKeepsEarlierImports()
{
    QTemporaryDir picked;
    const QString documents = QDir(m_disk->path()).filePath(u"Documents"_s);
    auto service = std::make_unique<LocalMusicImportService>(documents, m_disk->path());
    QVERIFY(awaitFuture(service->importFile(
        QUrl::fromLocalFile(TaggedAudioFixtures::place(u"tagged.mp3"_s, picked.path(), u"earlier.mp3"_s)))));
    // Hidden files are listed too, so a dot-named temporary copy left by the failed import would
    // show up in the comparison.
    const QStringList earlierFiles = QDir(documents).entryList(QDir::Files | QDir::Hidden);
    const QString indexPath = QDir(service->metadataDirectory()).filePath(u"index.json"_s);
    const QByteArray earlierIndex = readFile(indexPath);

    QVERIFY(m_disk->fill());
    QSignalSpy told(&UserNotices::shared(), &UserNotices::posted);
    // The import onto the full disk yields no song, and the service's error text must mention the
    // lack of disk space.
    const std::optional<Song> refused = awaitFuture(service->importFile(
        QUrl::fromLocalFile(TaggedAudioFixtures::place(u"tagged.flac"_s, picked.path(), u"later.flac"_s))));
    QVERIFY(!refused);
    QVERIFY2(service->importError().contains(u"磁盘空间不足"_s), qPrintable(service->importError()));
    QCOMPARE(told.size(), 1);
    UserNotices::shared().dismiss();
    // No half copy, not even a temporary one.
    QCOMPARE(QDir(documents).entryList(QDir::Files | QDir::Hidden), earlierFiles);
    QCOMPARE(readFile(indexPath), earlierIndex);
    // The service's in-memory list still holds only the earlier import.
    QCOMPARE(service->importedSongs().size(), 1);

    // The service is destroyed before room is made. A new service reading the disk then shows the
    // stored index kept the earlier import.
    service.reset();
    m_disk->makeRoom();
    LocalMusicImportService restarted(documents, m_disk->path());
    QCOMPARE(restarted.importedSongs().size(), 1);
}

// A song streamed from a WebDAV server goes into the cache as it plays; when the disk fills up on
// the way, the song's error says so in the user's words, and no partial file stays behind.
void TestFullDisk::webdavDownloadOntoAFullDiskSaysWhyInChinese()
{
    TestHttpServer server;
    QVERIFY(server.listen());
    // A 256 KiB body. Any write to the filled disk fails, so caching it cannot complete.
    const QByteArray audio(256 * 1024, 'a');
    server.route("GET", u"/dav/a.mp3"_s,
                 [&audio](const TestHttpRequest &request) { return TestHttpResponse::file(request, audio, "audio/mpeg"); });
    const WebDAVCache cache(QDir(m_disk->path()).filePath(u"WebDAVCache"_s));
    QVERIFY(QDir().mkpath(cache.directory()));
    QNetworkAccessManager network;
    WebDAVStreamingService streaming(network, cache);
    QSignalSpy failed(&streaming, &WebDAVStreamingService::downloadFailed);
    QUrl song = server.url(u"/dav/a.mp3"_s);
    song.setUserName(u"用户"_s);
    song.setPassword(u"pw"_s);

    QVERIFY(m_disk->fill());
    // The asset is still created on a full disk; the failure arrives later through downloadFailed,
    // with the message as its second argument.
    const auto asset = streaming.createStreamingAsset(song);
    QVERIFY(asset);
    QVERIFY(failed.wait(20000));
    QCOMPARE(failed.first().at(1).toString(), u"磁盘空间不足，无法保存下载的歌曲"_s);
    // The player shows what its reader was told.
    char byte = 0;
    // A read from the asset's source fails with a negative result and reports the same message.
    QVERIFY(asset->source->read(&byte, 1) < 0);
    QCOMPARE(asset->source->failureReason(), u"磁盘空间不足，无法保存下载的歌曲"_s);
    // Nothing is cached for the song, and no file, hidden or not, remains in the cache folder.
    QVERIFY(!cache.cachedFile(song));
    QVERIFY(QDir(cache.directory()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

QTEST_GUILESS_MAIN(TestFullDisk)
#include "tst_fulldisk.moc"
