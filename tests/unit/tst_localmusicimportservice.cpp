/*
 * Drives LocalMusicImportService through Qt Test. Each test builds a service over the directories
 * AppPaths gives, feeds it audio fixtures, awaits the futures it returns, then checks the song
 * list, log lines, signals and files on disk. The fixtures go into a temporary pick folder, or
 * straight into the documents or metadata folder. The file checked most is index.json in the
 * metadata folder. init gives every test row a fresh TestHome and cleanup drops it, while the pick
 * folder lives for the whole run. Expected log lines are registered with QTest::ignoreMessage
 * before the call that emits them, and a few helpers read and write raw files, parse the index and
 * build an MP3 whose cover has an exact size.
 */
#include "models/ByteCountText.h"
#include "platform/AppPaths.h"
#include "platform/UserNotices.h"
#include "services/import/ImportedFileNames.h"
#include "services/import/LocalMusicImportService.h"
#include "support/ImportedLibraryFixture.h"
#include "support/TaggedAudioFixtures.h"
#include "support/TestHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <chrono>
#include <memory>

namespace {

// Returns the whole file, or an empty array when it cannot be opened, so a missing file compares
// equal to an empty one; callers that need content check for emptiness first.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &content)
{
    // Parent folders are created first so fixtures can be written into nested paths that do not
    // exist yet.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // A failed open or a short write aborts the whole run through qFatal instead of letting a test
    // go on with a missing or partial file.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write file");
}

QJsonArray readIndex(const LocalMusicImportService &service)
{
    // A missing index, unparsable JSON or a top level that is not an array all yield an empty
    // array, so a size of 0 here covers both "never written" and "empty".
    return QJsonDocument::fromJson(readFile(QDir(service.metadataDirectory()).filePath("index.json"))).array();
}

// Keeps the list order, which several tests compare against import order; the others sort the
// result first.
QStringList titles(const QList<Song> &songs)
{
    QStringList list;
    for (const Song &song : songs)
        list.append(song.title());
    return list;
}

// An MP3 whose ID3v2.3 tag holds one picture frame of the given size, in front of real audio.
void writeMp3WithCover(const QString &path, qsizetype coverSize)
{
    // Four signature bytes followed by filler, so coverSize must be at least 4 and the picture is
    // exactly coverSize bytes long.
    QByteArray picture("\xff\xd8\xff\xe0", 4);
    picture.append(QByteArray(coverSize - picture.size(), '\x11'));
    // APIC body in ID3v2.3 layout: text-encoding byte, the MIME type and its terminator, a
    // picture-type byte, an empty description ended by one zero byte, then the picture. The body
    // is therefore coverSize + 14 bytes (1 + 10 + 1 + 1 + 1).
    QByteArray frameBody;
    frameBody.append('\0');
    frameBody.append("image/jpeg");
    frameBody.append('\0');
    frameBody.append('\x03');
    frameBody.append('\0');
    frameBody.append(picture);
    QByteArray frame("APIC");
    // ID3v2.3 frame sizes are plain 32-bit big-endian; for coverSize 2000 the body is 2014 bytes,
    // written as 00 00 07 DE.
    const quint32 size = static_cast<quint32>(frameBody.size());
    for (int shift : {24, 16, 8, 0})
        frame.append(static_cast<char>((size >> shift) & 0xff));
    // Two zero flag bytes complete the ten-byte frame header.
    frame.append(2, '\0');
    frame.append(frameBody);
    // Identifier, major version 3, revision 0 and no flags; the explicit length of 6 is needed
    // because the literal holds zero bytes and would otherwise end at the first one.
    QByteArray header("ID3\x03\x00\x00", 6);
    const quint32 tagSize = static_cast<quint32>(frame.size());
    // The tag size excludes the ten-byte header and is written as four syncsafe bytes of seven
    // bits each, which caps it at 2^28 − 1. For coverSize 2000 the frame is 2024 bytes, written as
    // 00 00 0F 68; the 50 MiB cover used below gives 52428824, still inside the cap.
    for (int shift : {21, 14, 7, 0})
        header.append(static_cast<char>((tagSize >> shift) & 0x7f));
    // The tag is put in front of an untagged fixture so the result still decodes as real audio of
    // known length.
    writeFile(path, header + frame + readFile(TaggedAudioFixtures::path("untagged.mp3")));
}

} // namespace

// QTest runs the slots in declaration order; each *_data slot fills the table for the slot of the
// same name, which then runs once per row.
class TestLocalMusicImportService : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test function and before every data row, so no row sees the home of
    // another.
    void init();
    void cleanup();

    void firstStartMakesTheFoldersAndLoadsNothing();
    void supportedExtensionsAreFixed();
    void importFileReadsEachFormat_data();
    void importFileReadsEachFormat();
    void badFilesImportWithFallbacks_data();
    void badFilesImportWithFallbacks();
    void largeCoverStaysOnDisk();
    void importFileFailuresAreReported();
    void failedCopyLeavesNoHalfFile();
    void importFileTwiceAddsOnce();
    void folderImportTakesNestedVisibleAudio();
    void folderImportTwiceSkipsEverything();
    void folderImportTakesEverySpellingThatPlays();
    void emptyFolderImport_data();
    void emptyFolderImport();
    void fileListProgressAndCaptions();
    void operationsRunOneAfterAnother();
    void rescanFollowsTheDocumentsFolder();
    void rescanRequestedTwiceRunsOnce();
    void extractMetadataAndSaveAddsOnce();
    void songsSurviveARestart();
    void storedSongsAreListedBeforeTheirFilesAreChecked_data();
    void storedSongsAreListedBeforeTheirFilesAreChecked();
    void songsOfOneAlbumShareItsNames();
    void failedIndexWriteIsNotReportedAsSuccess();
    void indexEntriesReadWithTheirDefaults_data();
    void indexEntriesReadWithTheirDefaults();
    void dateBeyondAnyCalendarReadsAsUnknown();
    void unreadableIndexIsKeptAside_data();
    void unreadableIndexIsKeptAside();
    void damagedIndexIsRebuiltFromTheFiles_data();
    void damagedIndexIsRebuiltFromTheFiles();
    void legacyFolderIsTakenOver();
    void legacyFolderIsLeftWhenAnIndexExists();
    void maintenanceOperations();
    void sideFileLookupsStayInTheMetadataFolder_data();
    void sideFileLookupsStayInTheMetadataFolder();
    void clearAllRemovesAudioAndMetadata();
    void deletingAndClearingWaitForTheRunningImport_data();
    void deletingAndClearingWaitForTheRunningImport();
    void longImportWritesTheIndexOnItsWay();
    void importAfterACrashListsTheCopiesAlreadyMade();
    void rescanRefusesAFileNamedLikeAListedSong();
    void reimportWithANewCoverChangesTheListIdentity();
    void storedPathsAreCleanedBeforeUse();

private:
    std::unique_ptr<LocalMusicImportService> makeService();

    // Rebuilt for every row; the tests that expect an empty library at start, such as
    // firstStartMakesTheFoldersAndLoadsNothing, depend on it leaving nothing from earlier rows.
    std::unique_ptr<TestHome> m_home;
    // Created once with the test object and never cleared between rows, so files placed here by
    // earlier tests stay; tests use their own names or subfolders, and some remove their source
    // afterwards.
    QTemporaryDir m_picked;
};

void TestLocalMusicImportService::init()
{
    m_home = std::make_unique<TestHome>();
}

void TestLocalMusicImportService::cleanup()
{
    // All services of a row live in local unique_ptrs or objects and are gone by now, so dropping
    // the home cannot pull folders out from under a running service.
    m_home.reset();
}

std::unique_ptr<LocalMusicImportService> TestLocalMusicImportService::makeService()
{
    // Uses the defaults of the two-argument constructor;
    // storedSongsAreListedBeforeTheirFilesAreChecked builds its own service with a private pool
    // and background index loading instead.
    return std::make_unique<LocalMusicImportService>(AppPaths::documentsDirectory(),
                                                     AppPaths::applicationSupportDirectory());
}

void TestLocalMusicImportService::firstStartMakesTheFoldersAndLoadsNothing()
{
    // The constructor loads the index and logs how many songs it read, so this expectation has to
    // be registered before makeService.
    QTest::ignoreMessage(QtInfoMsg, "📂 本地音乐: 从缓存加载 0 首歌曲");
    auto service = makeService();
    QVERIFY(QFileInfo(service->metadataDirectory()).isDir());
    QCOMPARE(QFileInfo(service->metadataDirectory()).fileName(), QStringLiteral("LocalMusic"));
    // The metadata folder lies outside the documents folder, so nothing written beside the library
    // is inside the folder a rescan walks.
    QVERIFY(!service->metadataDirectory().startsWith(service->documentsDirectory() + '/'));
    QCOMPARE(service->musicDirectory(), service->documentsDirectory());
    QVERIFY(service->importedSongs().isEmpty());
    QVERIFY(!service->isImporting() && !service->isScanning());
    // No error text and no valid scan date until something has failed or a scan has finished.
    QVERIFY(service->importError().isEmpty() && !service->lastScanDate().isValid());
    QCOMPARE(service->newSongsFound(), qint64(0));
    QCOMPARE(service->importProgress(), 0.0);
    QVERIFY(service->importProgressText().isEmpty());
}

void TestLocalMusicImportService::supportedExtensionsAreFixed()
{
    const QStringList expected{"mp3", "m4a", "wav", "aiff", "aac", "flac", "ogg", "wma", "ape", "dff",
                               "dsf", "wv", "tta", "tak", "mka", "opus", "spx", "ra", "rm", "rmvb"};
    // Only the leading entries are compared, so further extensions may follow; the order of these
    // twenty is fixed.
    QCOMPARE(LocalMusicImportService::supportedExtensions().mid(0, expected.size()), expected);
    const QStringList types = LocalMusicImportService::supportedTypes();
    // Extra parentheses keep the comma inside the initializer list from splitting the macro
    // arguments.
    QCOMPARE(types.mid(0, 5), (QStringList{"audio/mpeg", "audio/mp4", "audio/x-wav", "audio/x-aiff", "audio/*"}));
    QVERIFY(types.contains("audio/flac"));
}

void TestLocalMusicImportService::importFileReadsEachFormat_data()
{
    QTest::addColumn<QString>("fixtureName");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("artist");
    QTest::addColumn<QString>("album");
    QTest::addColumn<qint64>("track");
    QTest::addColumn<QByteArray>("coverSignature");
    QTest::addColumn<bool>("hasLyrics");

    QTest::addRow("mp3 with id3v2") << "tagged.mp3" << QStringLiteral("夜航 Night Drive") << QStringLiteral("测试歌手")
                                    << QStringLiteral("测试专辑") << qint64(3) << QByteArray("\xff\xd8\xff") << true;
    // Vorbis track numbers have no frame id the tag rules know.
    QTest::addRow("flac with vorbis comments") << "tagged.flac" << QStringLiteral("春日 Spring")
                                               << QStringLiteral("弦乐组") << QStringLiteral("四季") << qint64(0)
                                               << QByteArray("\x89PNG") << true;
    // The m4a fixture carries its track number 7 in its ilst atoms.
    QTest::addRow("m4a with ilst") << "tagged.m4a" << QStringLiteral("海风 Sea Breeze") << QStringLiteral("电子乐手")
                                   << QStringLiteral("海岸") << qint64(7) << QByteArray("\x89PNG") << true;
    // The ID3v1 copy holds "?" for every Chinese character and cuts the title at 30 bytes.
    QTest::addRow("mp3 with id3v2 and an id3v1 copy")
        << "id3v2-and-id3v1.mp3" << QStringLiteral("晚风 Evening Breeze, a title longer than thirty bytes")
        << QStringLiteral("夜行者") << QStringLiteral("城市之光") << qint64(0) << QByteArray() << false;
    // With only an ID3v1 tag present, title, artist and album still come from it.
    QTest::addRow("mp3 with only id3v1") << "id3v1-only.mp3" << QStringLiteral("Old Tape Song")
                                         << QStringLiteral("Cassette Band") << QStringLiteral("Side A") << qint64(0)
                                         << QByteArray() << false;
    // Without tags the title comes from the picked name "01 - Tagless Tone.wav" with its track
    // prefix and extension removed, while artist and album take the service's unknown
    // placeholders.
    QTest::addRow("wav without tags") << "plain.wav" << QStringLiteral("Tagless Tone") << QStringLiteral("未知艺术家")
                                      << QStringLiteral("未知专辑") << qint64(0) << QByteArray() << false;
}

void TestLocalMusicImportService::importFileReadsEachFormat()
{
    QFETCH(QString, fixtureName);
    QFETCH(QString, title);
    QFETCH(QString, artist);
    QFETCH(QString, album);
    QFETCH(qint64, track);
    QFETCH(QByteArray, coverSignature);
    QFETCH(bool, hasLyrics);

    auto service = makeService();
    // Every row picks its fixture under the same base name with the fixture's own suffix, so the
    // file-name fallback would give "Tagless Tone", and only the untagged row expects it.
    const QString pickedName = QStringLiteral("01 - Tagless Tone.") + QFileInfo(fixtureName).suffix();
    const QString source = TaggedAudioFixtures::place(fixtureName, m_picked.path(), pickedName);
    // The success line names the title read from the tags, so it differs per row.
    QTest::ignoreMessage(QtInfoMsg, qPrintable(QStringLiteral("✅ 歌曲导入成功: ") + title));

    const std::optional<Song> song = awaitFuture(service->importFile(QUrl::fromLocalFile(source)));
    QVERIFY(song);
    // The copy in the documents folder is named stableHash of the picked name, an underscore and
    // the picked name; the song id is stableHash of that copy name, so picking a file of the same
    // name again leads to the same id.
    const QString copyName = ImportedFileNames::stableHash(pickedName) + '_' + pickedName;
    const QString copyPath = QDir(service->documentsDirectory()).filePath(copyName);
    // The copy is byte-for-byte the picked file.
    QCOMPARE(readFile(copyPath), readFile(source));
    QCOMPARE(song->id(), ImportedFileNames::stableHash(copyName));
    QCOMPARE(song->assetURL(), std::optional<QUrl>(QUrl::fromLocalFile(copyPath)));
    QCOMPARE(song->title(), title);
    QCOMPARE(song->artist(), artist);
    QCOMPARE(song->album(), album);
    // albumId depends on the album name alone, so every song of one album shares it.
    QCOMPARE(song->albumId(), "album_" + ImportedFileNames::stableHash(album));
    QCOMPARE(song->trackNumber(), track);
    // The fixtures last about one second; 0.2 s of slack absorbs decoder rounding.
    QVERIFY(qAbs(song->duration() - 1.0) < 0.2);
    QVERIFY(song->isImported());

    const std::optional<QByteArray> cover = service->artworkData(*song);
    // A cover is found exactly when the row names a signature for it.
    QCOMPARE(cover.has_value(), !coverSignature.isEmpty());
    if (cover) {
        QVERIFY(cover->startsWith(coverSignature));
        // The cover is kept as a side file, and artworkURL points at the service's per-id artwork
        // location.
        QCOMPARE(song->artworkURL(), service->artworkFileURL(song->id()));
        QVERIFY(service->getArtwork(*song).has_value());
    }
    QCOMPARE(service->getLyrics(*song).has_value(), hasLyrics);
    // The lyrics side file, the id plus "_lyrics.lrc" in the metadata folder, exists exactly when
    // lyrics are expected.
    QCOMPARE(QFile::exists(QDir(service->metadataDirectory()).filePath(song->id() + "_lyrics.lrc")), hasLyrics);
    QCOMPARE(service->importedSongs(), QList<Song>{*song});
    QCOMPARE(readIndex(*service).size(), 1);
}

void TestLocalMusicImportService::badFilesImportWithFallbacks_data()
{
    QTest::addColumn<QString>("fixtureName");
    QTest::addColumn<QString>("pickedName");
    QTest::addColumn<QString>("title");

    // Random bytes carry no tag, so the title is the picked name without its extension, keeping
    // "#" and "%".
    QTest::addRow("random bytes") << "noise.flac" << QStringLiteral("噪音 #1 100%.flac") << QStringLiteral("噪音 #1 100%");
    QTest::addRow("cut in its audio") << "truncated.mp3" << QStringLiteral("🎵 emoji song.mp3")
                                      << QStringLiteral("🎵 emoji song");
    // The tag ends before the cut, so it is still read.
    QTest::addRow("cut after its tag") << "cut-in-tag.mp3" << QStringLiteral(".leading dot.mp3")
                                       << QStringLiteral("夜航 Night Drive");
    // "02 broken.mp3" gives "broken": a leading number and space are dropped even without a dash.
    QTest::addRow("broken tag header") << "broken-tags.mp3" << QStringLiteral("02 broken.mp3")
                                       << QStringLiteral("broken");
    // The expected title is the tag's raw bytes read as Latin-1, so no other encoding is guessed
    // for them.
    QTest::addRow("wrong encoding") << "wrong-encoding.mp3" << QStringLiteral("乱码.mp3")
                                    << QString::fromLatin1(QByteArray("\xc4\xe3\xba\xc3"));
}

void TestLocalMusicImportService::badFilesImportWithFallbacks()
{
    QFETCH(QString, fixtureName);
    QFETCH(QString, pickedName);
    QFETCH(QString, title);

    auto service = makeService();
    // A good song is imported first, so the check below shows the bad one is appended after it
    // rather than replacing or dropping it.
    const std::optional<Song> good = awaitFuture(service->importFile(QUrl::fromLocalFile(TaggedAudioFixtures::place("tagged.mp3", m_picked.path(), "good.mp3"))));
    QVERIFY(good);
    const std::optional<Song> bad = awaitFuture(service->importFile(QUrl::fromLocalFile(TaggedAudioFixtures::place(fixtureName, m_picked.path(), pickedName))));
    QVERIFY(bad);
    QCOMPARE(bad->title(), title);
    // Both titles in import order, and both songs are in the index.
    QCOMPARE(titles(service->importedSongs()), (QStringList{good->title(), title}));
    QCOMPARE(readIndex(*service).size(), 2);
}

void TestLocalMusicImportService::largeCoverStaysOnDisk()
{
    auto service = makeService();
    const QString source = QDir(m_picked.path()).filePath("big cover.mp3");
    // 50 MiB = 52428800 bytes, which is also the number the artwork log line must show.
    const qsizetype coverSize = 50 * 1024 * 1024;
    writeMp3WithCover(source, coverSize);
    QTest::ignoreMessage(QtInfoMsg, qPrintable(QStringLiteral("✓ Artwork from common: %1 bytes").arg(coverSize)));
    const std::optional<Song> song = awaitFuture(service->importFile(QUrl::fromLocalFile(source)));
    // The source is removed before any check, so the sizes below can only come from the stored
    // cover file.
    QFile::remove(source);
    QVERIFY(song);
    // The Song itself holds no cover bytes; service->artworkData reads them from the file at
    // artworkURL.
    QVERIFY(!song->artworkData());
    QVERIFY(song->artworkURL());
    QCOMPARE(QFileInfo(song->artworkURL()->toLocalFile()).size(), coverSize);
    QCOMPARE(service->artworkData(*song)->size(), coverSize);
}

void TestLocalMusicImportService::importFileFailuresAreReported()
{
    auto service = makeService();
    // Counts each change of the error text.
    QSignalSpy errors(service.get(), &LocalMusicImportService::importErrorChanged);
    QTest::ignoreMessage(QtInfoMsg, "❌ 源文件不存在");
    // A missing source gives no song, sets the error and emits one change.
    QVERIFY(!awaitFuture(service->importFile(QUrl::fromLocalFile(m_picked.filePath("gone.mp3")))));
    QCOMPARE(service->importError(), QStringLiteral("文件不存在"));
    QCOMPARE(errors.count(), 1);

    // A later success does not clear the error.
    QVERIFY(awaitFuture(service->importFile(QUrl::fromLocalFile(TaggedAudioFixtures::place("plain.wav", m_picked.path(), "ok.wav")))));
    // The error text is still the one from the failed import.
    QCOMPARE(service->importError(), QStringLiteral("文件不存在"));
}

void TestLocalMusicImportService::failedCopyLeavesNoHalfFile()
{
    auto service = makeService();
    const std::optional<Song> existing = awaitFuture(service->importFile(QUrl::fromLocalFile(TaggedAudioFixtures::place("tagged.mp3", m_picked.path(), "keep.mp3"))));
    QVERIFY(existing);
    const QString documents = service->documentsDirectory();
    // Listing taken with hidden entries, so a leftover temporary or partial file would show up in
    // the comparison below.
    const QStringList before = QDir(documents).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

    // A name the file system takes, whose copy name (17 characters longer) it refuses.
    const QString longName = QString(245, QLatin1Char('a')) + QStringLiteral(".wav");
    // 245 + 4 = 249 characters fit the usual 255-byte name limit, while the copy name of 249 + 17
    // = 266 does not.
    const QUrl source = QUrl::fromLocalFile(TaggedAudioFixtures::place("plain.wav", m_picked.path(), longName));
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression("^❌ 导入失败: "));
    QVERIFY(!awaitFuture(service->importFile(source)));
    QVERIFY(service->importError().startsWith(QStringLiteral("导入失败: ")));
    // Nothing of the failed copy remains in the documents folder.
    QCOMPARE(QDir(documents).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);

    // The same failing source through importFiles yields an empty list and leaves the one listed
    // and indexed song as it was.
    QVERIFY(awaitFuture(service->importFiles({source})).isEmpty());
    QCOMPARE(service->importedSongs(), QList<Song>{*existing});
    QCOMPARE(readIndex(*service).size(), 1);
    // Removed because the pick folder outlives this test.
    QFile::remove(source.toLocalFile());
}

void TestLocalMusicImportService::importFileTwiceAddsOnce()
{
    auto service = makeService();
    const QUrl source = QUrl::fromLocalFile(TaggedAudioFixtures::place("tagged.m4a", m_picked.path(), "twice.m4a"));
    const std::optional<Song> first = awaitFuture(service->importFile(source));
    QVERIFY(first);
    QTest::ignoreMessage(QtInfoMsg, "⏭️ 文件已存在，跳过");
    // A second import of the same source is skipped and gives no song.
    QVERIFY(!awaitFuture(service->importFile(source)));
    QCOMPARE(service->importedSongs().size(), 1);

    // The copy is there but its song was lost: importing again reads the copy and adds it back.
    service.reset();
    QFile::remove(QDir(AppPaths::applicationSupportDirectory()).filePath("LocalMusic/index.json"));
    service = makeService();
    QVERIFY(service->importedSongs().isEmpty());
    const std::optional<Song> again = awaitFuture(service->importFile(source));
    QVERIFY(again);
    // Same id as before, since it derives from the unchanged copy name.
    QCOMPARE(again->id(), first->id());
    QCOMPARE(service->importedSongs().size(), 1);
}

void TestLocalMusicImportService::folderImportTakesNestedVisibleAudio()
{
    auto service = makeService();
    const QString picked = m_picked.filePath("folder");
    TaggedAudioFixtures::place("tagged.mp3", picked, "top.mp3");
    TaggedAudioFixtures::place("tagged.flac", picked + "/sub/deeper", "deep.FLAC");
    TaggedAudioFixtures::place("plain.wav", picked + "/other", "top.mp3"); // same name as the first: skipped
    // A hidden file directly in the picked folder is not taken.
    TaggedAudioFixtures::place("plain.wav", picked, ".hidden.wav");
    // Nor is anything inside a hidden folder.
    TaggedAudioFixtures::place("plain.wav", picked + "/.hidden folder", "inside.wav");
    // A folder whose name ends like audio is walked into, and the WAV inside it counts.
    TaggedAudioFixtures::place("plain.wav", picked + "/album.mp3", "in a folder named like audio.wav");
    writeFile(picked + "/notes.txt", "not audio");

    QStringList captions;
    connect(service.get(), &LocalMusicImportService::importProgressTextChanged, this,
            [&] { captions.append(service->importProgressText()); });
    // Four audio files count: top.mp3, deep.FLAC, other/top.mp3 and the WAV inside album.mp3;
    // hidden entries and notes.txt are left out. The second top.mp3 maps to the same copy name and
    // is skipped, leaving 3 new songs.
    QTest::ignoreMessage(QtInfoMsg, "📁 找到 4 个音频文件");
    QTest::ignoreMessage(QtInfoMsg, "✅ 导入完成: 新增 3 首，跳过 1 首");
    awaitFuture(service->importFromFolder(QUrl::fromLocalFile(picked)));

    QCOMPARE(service->importedSongs().size(), 3);
    QCOMPARE(service->newSongsFound(), qint64(3));
    QVERIFY(service->lastScanDate().isValid());
    QCOMPARE(service->importProgress(), 1.0);
    QVERIFY(service->importProgressText().isEmpty());
    QVERIFY(!service->isImporting());
    // The upper-case extension is kept in the copy name.
    QVERIFY(QFile::exists(QDir(service->documentsDirectory()).filePath(ImportedFileNames::copyName("deep.FLAC"))));
    QCOMPARE(readIndex(*service).size(), 3);

    // Seven captions: one for the scan, one per file from 1/4 to 4/4, the summary and finally an
    // empty string that clears it.
    QCOMPARE(captions.size(), 7);
    QCOMPARE(captions.first(), QStringLiteral("正在扫描..."));
    for (int i = 1; i <= 4; ++i)
        QVERIFY2(captions[i].startsWith(QStringLiteral("正在导入 %1/4: ").arg(i)), qPrintable(captions[i]));
    QCOMPARE(captions.mid(5), (QStringList{"导入完成: 新增 3 首", ""}));
}

// Sound themes ship .oga and .aif files; the decoder plays them, so the import takes them.
void TestLocalMusicImportService::folderImportTakesEverySpellingThatPlays()
{
    // Neither ".oga" nor ".aif" is among the twenty extensions checked above, and one of them is
    // even in upper case.
    auto service = makeService();
    const QString picked = m_picked.filePath("sounds");
    TaggedAudioFixtures::place("sound-theme.oga", picked, "bell.oga");
    TaggedAudioFixtures::place("sound-theme.aif", picked, "drip.AIF");
    QTest::ignoreMessage(QtInfoMsg, "✅ 导入完成: 新增 2 首，跳过 0 首");
    awaitFuture(service->importFromFolder(QUrl::fromLocalFile(picked)));
    QStringList names = titles(service->importedSongs());
    names.sort();
    QCOMPARE(names, (QStringList{"bell", "drip"}));
    // Durations near one second show both files were decoded, not only copied.
    for (const Song &song : service->importedSongs())
        QVERIFY2(qAbs(song.duration() - 1.0) < 0.2, qPrintable(song.title()));
}

void TestLocalMusicImportService::folderImportTwiceSkipsEverything()
{
    auto service = makeService();
    const QString picked = m_picked.filePath("again");
    TaggedAudioFixtures::place("tagged.mp3", picked, "a.mp3");
    TaggedAudioFixtures::place("plain.wav", picked, "b.wav");
    awaitFuture(service->importFromFolder(QUrl::fromLocalFile(picked)));
    const QString index = QDir(service->metadataDirectory()).filePath("index.json");
    // The index is gone, but the running service still lists both songs in memory.
    QVERIFY(QFile::remove(index));

    // Both copies exist and both songs are listed, so both are skipped; with nothing new, the
    // index is not written again, as the last check shows.
    QTest::ignoreMessage(QtInfoMsg, "✅ 导入完成: 新增 0 首，跳过 2 首");
    awaitFuture(service->importFromFolder(QUrl::fromLocalFile(picked)));
    QCOMPARE(service->newSongsFound(), qint64(0));
    QCOMPARE(service->importedSongs().size(), 2);
    QVERIFY(!QFile::exists(index));
}

void TestLocalMusicImportService::emptyFolderImport_data()
{
    QTest::addColumn<QString>("addressSuffix");
    // Both rows must log the folder name "empty", so a trailing slash must not leave an empty last
    // path segment.
    QTest::addRow("folder address") << QString();
    QTest::addRow("address ending in a slash") << QStringLiteral("/");
}

void TestLocalMusicImportService::emptyFolderImport()
{
    QFETCH(QString, addressSuffix);
    auto service = makeService();
    QDir().mkpath(m_picked.filePath("empty"));
    QSignalSpy texts(service.get(), &LocalMusicImportService::importProgressTextChanged);
    QTest::ignoreMessage(QtInfoMsg, "📂 开始从文件夹导入: empty");
    QTest::ignoreMessage(QtInfoMsg, "📁 找到 0 个音频文件");
    awaitFuture(service->importFromFolder(QUrl::fromLocalFile(m_picked.filePath("empty") + addressSuffix)));
    QCOMPARE(service->newSongsFound(), qint64(0));
    QVERIFY(service->lastScanDate().isValid());
    QCOMPARE(service->importProgress(), 1.0);
    // Three caption changes, the last of which is the empty caption.
    QCOMPARE(texts.count(), 3);
    QVERIFY(service->importProgressText().isEmpty());
    // With nothing found, no index is written at all.
    QVERIFY(!QFile::exists(QDir(service->metadataDirectory()).filePath("index.json")));
}

void TestLocalMusicImportService::fileListProgressAndCaptions()
{
    auto service = makeService();
    // The second entry never exists: its import fails, but it still counts toward the 1/4 steps.
    const QList<QUrl> files{QUrl::fromLocalFile(TaggedAudioFixtures::place("tagged.mp3", m_picked.path(), "one.mp3")),
                            QUrl::fromLocalFile(m_picked.filePath("vanished.mp3")),
                            QUrl::fromLocalFile(TaggedAudioFixtures::place("plain.wav", m_picked.path(), "three.wav")),
                            QUrl::fromLocalFile(TaggedAudioFixtures::place("tagged.flac", m_picked.path(), "four.flac"))};
    QList<double> progress;
    QStringList captions;
    connect(service.get(), &LocalMusicImportService::importProgressChanged, this,
            [&] { progress.append(service->importProgress()); });
    connect(service.get(), &LocalMusicImportService::importProgressTextChanged, this,
            [&] { captions.append(service->importProgressText()); });
    QTest::ignoreMessage(QtInfoMsg, "📥 批量导入 4 个文件");
    QTest::ignoreMessage(QtInfoMsg, "✅ 批量导入完成: 3 首");

    const QList<Song> imported = awaitFuture(service->importFiles(files));
    QCOMPARE(imported.size(), 3);
    // Progress starts at 0, rises by 1/4 per entry and is emitted once more at 1 when the batch
    // completes, so the list holds 1 twice.
    QCOMPARE(progress, (QList<double>{0, 0.25, 0.5, 0.75, 1, 1}));
    // The failed second entry still gets its own caption.
    QCOMPARE(captions, (QStringList{"正在导入...", "正在导入 1/4", "正在导入 2/4", "正在导入 3/4", "正在导入 4/4",
                                    "导入完成: 3 首"}));
    QCOMPARE(service->newSongsFound(), qint64(3));
    // The error from the missing file remains after the batch ends.
    QCOMPARE(service->importError(), QStringLiteral("文件不存在"));
    QCOMPARE(readIndex(*service).size(), 3);

    QTest::ignoreMessage(QtInfoMsg, "📥 批量导入 0 个文件");
    QTest::ignoreMessage(QtInfoMsg, "✅ 批量导入完成: 0 首");
    // An empty list still logs start and end and sets the summary caption, and newSongsFound drops
    // from the previous 3 to 0.
    QVERIFY(awaitFuture(service->importFiles({})).isEmpty());
    QCOMPARE(service->importProgressText(), QStringLiteral("导入完成: 0 首"));
    QCOMPARE(service->newSongsFound(), qint64(0));
}

void TestLocalMusicImportService::operationsRunOneAfterAnother()
{
    auto service = makeService();
    const QString picked = m_picked.filePath("batch");
    // Four copies of one fixture under different names give four copy names and four songs.
    for (int i = 0; i < 4; ++i)
        TaggedAudioFixtures::place("tagged.mp3", picked, QStringLiteral("song %1.mp3").arg(i));
    // The same file dropped by hand under its copy name: the rescan would index it a second time.
    TaggedAudioFixtures::place("tagged.mp3", service->documentsDirectory(), ImportedFileNames::copyName("song 0.mp3") + ".part.mp3");

    QList<bool> importing;
    connect(service.get(), &LocalMusicImportService::isImportingChanged, this,
            [&] { importing.append(service->isImporting()); });
    QFuture<void> folder = service->importFromFolder(QUrl::fromLocalFile(picked));
    // A second folder import while the first is queued or running is refused at once: its future
    // is already finished.
    QFuture<void> refused = service->importFromFolder(QUrl::fromLocalFile(picked));
    QVERIFY(refused.isFinished());
    // The rescan and the list import are queued behind the folder import.
    service->rescan();
    // "song 1.mp3" is imported by the folder before this runs, so this list import adds nothing.
    QFuture<QList<Song>> list = service->importFiles({QUrl::fromLocalFile(picked + "/song 1.mp3")});
    QVERIFY(service->isImporting());

    awaitFuture(folder);
    // Still importing after the folder future finishes, because the rescan and the list import are
    // still queued.
    QVERIFY(service->isImporting());
    QCOMPARE(awaitFuture(list).size(), 0);
    // QTRY because the flag goes off only after the last queued operation ends.
    QTRY_VERIFY(!service->isImporting());
    QCOMPARE(importing.first(), true);
    // The flag went false only once, so the queued operations ran as one busy stretch.
    QCOMPARE(importing.count(false), 1);

    QSet<QString> ids;
    for (const Song &song : service->importedSongs())
        ids.insert(song.id());
    QCOMPARE(ids.size(), service->importedSongs().size());
    // Five songs: the four from the folder plus the .part.mp3 file found by the rescan, each with
    // its own id.
    QCOMPARE(service->importedSongs().size(), 5);
}

void TestLocalMusicImportService::rescanFollowsTheDocumentsFolder()
{
    auto service = makeService();
    const std::optional<Song> imported = awaitFuture(service->importFile(QUrl::fromLocalFile(TaggedAudioFixtures::place("tagged.mp3", m_picked.path(), "kept.mp3"))));
    const std::optional<Song> doomed = awaitFuture(service->importFile(QUrl::fromLocalFile(TaggedAudioFixtures::place("plain.wav", m_picked.path(), "doomed.wav"))));
    QVERIFY(imported && doomed);
    const QString documents = service->documentsDirectory();
    // The copy of one listed song is removed from disk without the service knowing.
    QVERIFY(QFile::remove(doomed->assetURL()->toLocalFile()));
    TaggedAudioFixtures::place("plain.wav", documents + "/dropped/deeper", "04 - Dropped In.WAV");
    // Sixteen characters and an underscore in front, like a copy name: the expected title
    // "Prefixed Name" shows that this prefix is stripped too.
    TaggedAudioFixtures::place("plain.wav", documents, "0123456789abcdef_Prefixed Name.wav");
    TaggedAudioFixtures::place("plain.wav", documents, ".hidden.wav");
    TaggedAudioFixtures::place("plain.wav", documents + "/.secret", "inside.wav");
    // Three audio files stay visible: the kept copy and these two WAVs; the hidden file, the file
    // in the hidden folder and readme.txt do not count. That gives 2 new songs and 1 removed.
    writeFile(documents + "/readme.txt", "x");

    // A change of lastScanDate marks the end of a scan.
    QSignalSpy finished(service.get(), &LocalMusicImportService::lastScanDateChanged);
    QTest::ignoreMessage(QtInfoMsg, "🔍 扫描沙盒目录...");
    QTest::ignoreMessage(QtInfoMsg, "📁 沙盒中有 3 个音频文件");
    QTest::ignoreMessage(QtInfoMsg, "🆕 发现 2 个新文件");
    QTest::ignoreMessage(QtInfoMsg, "🗑️ 清理了 1 首已删除的歌曲");
    QTest::ignoreMessage(QtInfoMsg, "💾 已更新歌曲索引");
    service->rescan();
    // rescan returns at once, with the scanning flag already set.
    QVERIFY(service->isScanning());
    QVERIFY(finished.wait(20000));
    QVERIFY(!service->isScanning());
    QCOMPARE(service->newSongsFound(), qint64(2));
    QStringList found = titles(service->importedSongs());
    // The song already listed stays first; new songs follow in no fixed order, hence the sort.
    QCOMPARE(found.first(), imported->title());
    found.removeFirst();
    found.sort();
    QCOMPARE(found, (QStringList{"Dropped In", "Prefixed Name"}));
    QCOMPARE(readIndex(*service).size(), 3);
    // The kept song's cover side file survives the rescan.
    QVERIFY(QFile::exists(QDir(service->metadataDirectory()).filePath(imported->id() + "_artwork.jpg")));

    // Nothing changed since: the index is not written again.
    QVERIFY(QFile::remove(QDir(service->metadataDirectory()).filePath("index.json")));
    // The second rescan finds nothing new, and the check below shows it leaves the index
    // unwritten.
    QTest::ignoreMessage(QtInfoMsg, "🆕 发现 0 个新文件");
    service->rescan();
    QVERIFY(finished.wait(20000));
    QCOMPARE(service->newSongsFound(), qint64(0));
    QVERIFY(!QFile::exists(QDir(service->metadataDirectory()).filePath("index.json")));
}

void TestLocalMusicImportService::rescanRequestedTwiceRunsOnce()
{
    auto service = makeService();
    TaggedAudioFixtures::place("plain.wav", service->documentsDirectory(), "one.wav");
    QSignalSpy finished(service.get(), &LocalMusicImportService::lastScanDateChanged);
    QSignalSpy scanning(service.get(), &LocalMusicImportService::isScanningChanged);
    service->rescan();
    // A second request while the first scan is pending is folded into it.
    service->rescan();
    QVERIFY(finished.wait(20000));
    // The operations queue is empty once the store stops importing: a second scan would have
    // run to its end before.
    QTRY_VERIFY_WITH_TIMEOUT(!service->isImporting(), 20000);
    QCOMPARE(finished.count(), 1);
    // isScanning changed twice: once on and once off.
    QCOMPARE(scanning.count(), 2);
    QCOMPARE(service->importedSongs().size(), 1);
}

void TestLocalMusicImportService::extractMetadataAndSaveAddsOnce()
{
    auto service = makeService();
    // The file is placed directly in the documents folder, so it is read in place and no copy is
    // made.
    const QString path = TaggedAudioFixtures::place("tagged.flac", service->documentsDirectory(), "by hand.flac");
    QTest::ignoreMessage(QtInfoMsg, "📝 提取元数据: by hand.flac");
    QTest::ignoreMessage(QtInfoMsg, "✅ 歌曲已保存: 春日 Spring");
    // Returns true when the song is added, and newSongsFound counts it.
    QVERIFY(awaitFuture(service->extractMetadataAndSave(QUrl::fromLocalFile(path), "by hand.flac")));
    QCOMPARE(service->newSongsFound(), qint64(1));
    QTest::ignoreMessage(QtInfoMsg, "⏭️ 歌曲已存在: 春日 Spring");
    // Returns false once the song is already listed.
    QVERIFY(!awaitFuture(service->extractMetadataAndSave(QUrl::fromLocalFile(path), "by hand.flac")));
    const QString missing = service->documentsDirectory() + "/missing.mp3";
    // A missing file logs its full path and returns false.
    QTest::ignoreMessage(QtInfoMsg, qPrintable("❌ 文件不存在: " + missing));
    QVERIFY(!awaitFuture(service->extractMetadataAndSave(QUrl::fromLocalFile(missing), "missing.mp3")));
    QCOMPARE(service->importedSongs().size(), 1);
    QCOMPARE(readIndex(*service).size(), 1);
}

void TestLocalMusicImportService::songsSurviveARestart()
{
    auto service = makeService();
    const QList<Song> imported = awaitFuture(service->importFiles(
        {QUrl::fromLocalFile(TaggedAudioFixtures::place("tagged.mp3", m_picked.path(), "a.mp3")),
         QUrl::fromLocalFile(TaggedAudioFixtures::place("tagged.m4a", m_picked.path(), "b.m4a"))}));
    QCOMPARE(imported.size(), 2);
    // Cover bytes taken before the restart, to compare with what is read from disk afterwards.
    const QByteArray cover = *service->artworkData(imported.first());
    service.reset();

    // The second service logs its load count on construction, so the expectation must come first.
    QTest::ignoreMessage(QtInfoMsg, "📂 本地音乐: 从缓存加载 2 首歌曲");
    service = makeService();
    const QList<Song> loaded = service->importedSongs();
    // List equality alone may not cover every field, so the fields are compared one by one as
    // well.
    QCOMPARE(loaded, imported);
    for (qsizetype i = 0; i < loaded.size(); ++i) {
        QCOMPARE(loaded[i].title(), imported[i].title());
        QCOMPARE(loaded[i].albumId(), imported[i].albumId());
        QCOMPARE(loaded[i].trackNumber(), imported[i].trackNumber());
        QCOMPARE(loaded[i].duration(), imported[i].duration());
        QCOMPARE(loaded[i].dateAdded(), imported[i].dateAdded());
        QCOMPARE(loaded[i].assetURL(), imported[i].assetURL());
        QCOMPARE(loaded[i].artworkURL(), imported[i].artworkURL());
        QCOMPARE(loaded[i].embeddedLyrics(), imported[i].embeddedLyrics());
        // Covers are not loaded into memory on start.
        QVERIFY(!loaded[i].artworkData());
    }
    // They are read from disk on demand and match the bytes from before.
    QCOMPARE(*service->artworkData(loaded.first()), cover);
    const QJsonObject entry = readIndex(*service).first().toObject();
    QCOMPARE(entry.value("hasArtwork").toBool(), true);
    QCOMPARE(entry.value("hasLyrics").toBool(), true);
    // The index stores only flags for cover and lyrics, never the cover bytes.
    QVERIFY(!entry.contains("artworkData"));
}

void TestLocalMusicImportService::storedSongsAreListedBeforeTheirFilesAreChecked_data()
{
    QTest::addColumn<bool>("audioGone");
    QTest::addColumn<bool>("coverUnderItsId");
    QTest::addColumn<int>("checkedCount");
    QTest::addColumn<int>("publishes");

    // checkedCount is the number of songs after the file check; publishes counts
    // importedSongsChanged emissions: one for the first listing, plus one only when the check
    // changed something.
    QTest::addRow("nothing changed: listed once") << false << false << 3 << 1;
    QTest::addRow("an audio file gone") << true << false << 2 << 2;
    QTest::addRow("a cover file under the song's id") << false << true << 3 << 2;
}

// A large library reaches the window before anything but its index is read: the songs are listed
// as stored, and what the check of their files finds is published afterwards, only if it changed
// something. Imports wait for the check.
void TestLocalMusicImportService::storedSongsAreListedBeforeTheirFilesAreChecked()
{
    QFETCH(bool, audioGone);
    QFETCH(bool, coverUnderItsId);
    QFETCH(int, checkedCount);
    QFETCH(int, publishes);

    // Three generated songs with their audio files and index.
    QVERIFY(ImportedLibraryFixture::write(AppPaths::documentsDirectory(), AppPaths::applicationSupportDirectory(),
                                          ImportedLibraryFixture::generated(3)));
    const QString metadata = QDir(AppPaths::applicationSupportDirectory()).filePath("LocalMusic");
    const QJsonObject first = QJsonDocument::fromJson(readFile(metadata + "/index.json")).array().first().toObject();
    // The first song's audio file disappears before the service starts.
    if (audioGone)
        QVERIFY(QFile::remove(first.value("assetURL").toString()));
    // A cover file under the first song's id appears, which the listing from the index does not
    // yet show.
    if (coverUnderItsId)
        writeFile(metadata + '/' + first.value("id").toString() + "_artwork.jpg", "\xff\xd8\xff");

    QThreadPool pool;
    // A private pool and background index loading, so listing and file check can be observed
    // separately.
    LocalMusicImportService service(AppPaths::documentsDirectory(), AppPaths::applicationSupportDirectory(), &pool,
                                    nullptr, LocalMusicImportService::IndexLoading::InBackground);
    QSignalSpy published(&service, &LocalMusicImportService::importedSongsChanged);
    // Returns once the index has been read; the files are not checked yet.
    service.waitForIndex();
    QVERIFY(service.isIndexLoaded());
    QCOMPARE(published.count(), 1);
    QCOMPARE(service.importedSongs().size(), 3);
    // The cover under its id is not seen before the check.
    QVERIFY(!service.importedSongs().first().artworkURL());

    // An import started now waits for the file check: its future is not finished before
    // checkIndexedFiles, and afterwards it fails because none.mp3 does not exist.
    const QFuture<std::optional<Song>> import = service.importFile(QUrl::fromLocalFile(m_picked.filePath("none.mp3")));
    QVERIFY(!import.isFinished());
    // The check logs the count it keeps, 2 or 3 depending on the row.
    QTest::ignoreMessage(QtInfoMsg, qPrintable(QStringLiteral("📂 本地音乐: 从缓存加载 %1 首歌曲").arg(checkedCount)));
    service.checkIndexedFiles();
    QVERIFY(!awaitFuture(import));
    QCOMPARE(service.importedSongs().size(), checkedCount);
    QCOMPARE(published.count(), publishes);
    // When the first song's audio is gone, the second generated song moves to the front.
    QCOMPARE(service.importedSongs().first().title(), audioGone ? QStringLiteral("歌曲 1") : QStringLiteral("歌曲 0"));
    QCOMPARE(service.importedSongs().first().artworkURL(),
             coverUnderItsId ? std::optional(QUrl::fromLocalFile(metadata + '/' + first.value("id").toString() + "_artwork.jpg"))
                             : std::nullopt);
}

namespace {

// Every message logged while recordMessage is installed; global because a message handler is a
// plain function.
QStringList g_messages;
QtMessageHandler g_previousHandler = nullptr;

// Forwards each message to the handler active before, so QTest still sees and suppresses the lines
// registered with ignoreMessage; g_previousHandler must be set before this handler is installed.
void recordMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    g_messages.append(message);
    g_previousHandler(type, context, message);
}

} // namespace

// Thousands of songs read from the index hold one copy of each album and artist name.
void TestLocalMusicImportService::songsOfOneAlbumShareItsNames()
{
    // Two songs with the same artist and album.
    QVERIFY(ImportedLibraryFixture::write(AppPaths::documentsDirectory(), AppPaths::applicationSupportDirectory(),
                                          {{QStringLiteral("晴天"), QStringLiteral("周杰伦"), QStringLiteral("叶惠美"), 1},
                                           {QStringLiteral("东风破"), QStringLiteral("周杰伦"), QStringLiteral("叶惠美"), 2}}));
    QTest::ignoreMessage(QtInfoMsg, "📂 本地音乐: 从缓存加载 2 首歌曲");
    const auto service = makeService();
    const QList<Song> songs = service->importedSongs();
    QCOMPARE(songs.size(), 2);
    QCOMPARE(songs[0].album(), songs[1].album());
    // Equal data pointers show that both strings share one buffer instead of holding equal copies.
    QCOMPARE(songs[0].album().constData(), songs[1].album().constData());
    QCOMPARE(songs[0].artist().constData(), songs[1].artist().constData());
    QCOMPARE(songs[0].albumId().constData(), songs[1].albumId().constData());
}

void TestLocalMusicImportService::failedIndexWriteIsNotReportedAsSuccess()
{
    auto service = makeService();
    // A folder where the index file should be: every write of the index fails.
    const QString index = QDir(service->metadataDirectory()).filePath("index.json");
    // A folder at the index path, with a child that keeps it non-empty, so it cannot simply be
    // removed or replaced by a file.
    QVERIFY(QDir().mkpath(index + "/blocked"));
    const QString picked = m_picked.filePath("unwritable");
    TaggedAudioFixtures::place("tagged.mp3", picked, "a.mp3");
    TaggedAudioFixtures::place("plain.wav", picked, "b.wav");

    // Cleared because the list is global and outlives earlier tests.
    g_messages.clear();
    // Installed for the three operations and restored right after them.
    g_previousHandler = qInstallMessageHandler(recordMessage);
    // Each operation expects exactly one index-write warning, registered just before it.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("歌曲索引写入失败"));
    awaitFuture(service->importFromFolder(QUrl::fromLocalFile(picked)));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("歌曲索引写入失败"));
    QVERIFY(awaitFuture(service->extractMetadataAndSave(
        QUrl::fromLocalFile(TaggedAudioFixtures::place("tagged.flac", service->documentsDirectory(), "c.flac")),
        "c.flac")));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("歌曲索引写入失败"));
    // importFile still returns the song even though the index could not be written.
    QVERIFY(awaitFuture(service->importFile(QUrl::fromLocalFile(TaggedAudioFixtures::place("tagged.m4a", picked, "d.m4a")))));
    qInstallMessageHandler(g_previousHandler);

    // The songs are imported and kept in memory; no line claims they were saved.
    QCOMPARE(service->importedSongs().size(), 4);
    // None of the three success lines appears in the recorded messages.
    QVERIFY(g_messages.filter(QStringLiteral("✅ 导入完成")).isEmpty());
    QVERIFY(g_messages.filter(QStringLiteral("✅ 歌曲导入成功")).isEmpty());
    QVERIFY(g_messages.filter(QStringLiteral("✅ 歌曲已保存")).isEmpty());
    // Progress still completes and the busy flag is cleared.
    QCOMPARE(service->importProgress(), 1.0);
    QVERIFY(!service->isImporting());
}

void TestLocalMusicImportService::indexEntriesReadWithTheirDefaults_data()
{
    QTest::addColumn<QJsonObject>("entry");
    QTest::addColumn<bool>("kept");
    QTest::addColumn<qint64>("track");
    QTest::addColumn<bool>("migrated");

    // The base entry has no id and a placeholder asset path; dateAdded is in seconds, so 1.7e9
    // reads back as 1700000000.
    const QJsonObject base{{"title", "T"}, {"artist", "A"}, {"album", "B"}, {"duration", 61.5},
                           {"trackNumber", 4}, {"dateAdded", 1.7e9}, {"assetURL", "@AUDIO@"}};
    QJsonObject withId = base;
    // The expected id is stableHash of the audio file's name, "song.mp3".
    withId.insert("id", ImportedFileNames::stableHash("song.mp3"));
    QTest::addRow("complete") << withId << true << qint64(4) << false;
    QTest::addRow("without id") << base << true << qint64(4) << true;
    QJsonObject wrongId = withId;
    // A wrong id is replaced and logged as a migration.
    wrongId.insert("id", "OLD");
    QTest::addRow("stale id") << wrongId << true << qint64(4) << true;
    QJsonObject noTrack = withId;
    // A missing track number reads as 0.
    noTrack.remove("trackNumber");
    QTest::addRow("without track") << noTrack << true << qint64(0) << false;
    QJsonObject fractionTrack = withId;
    // A fractional track number reads as 0, not as a truncated 2.
    fractionTrack.insert("trackNumber", 2.5);
    QTest::addRow("fractional track") << fractionTrack << true << qint64(0) << false;
    QJsonObject noTitle = withId;
    // An entry without a title is dropped.
    noTitle.remove("title");
    QTest::addRow("without title") << noTitle << false << qint64(0) << false;
    QJsonObject nullDuration = withId;
    // A null duration drops the entry too.
    nullDuration.insert("duration", QJsonValue::Null);
    QTest::addRow("null duration") << nullDuration << false << qint64(0) << false;
    QJsonObject gone = withId;
    // An entry whose audio file does not exist is dropped.
    gone.insert("assetURL", "/nowhere/song.mp3");
    QTest::addRow("audio file gone") << gone << false << qint64(0) << false;
}

void TestLocalMusicImportService::indexEntriesReadWithTheirDefaults()
{
    QFETCH(QJsonObject, entry);
    QFETCH(bool, kept);
    QFETCH(qint64, track);
    QFETCH(bool, migrated);

    // A WAV placed under the name song.mp3: the id depends on the file name, not on its content.
    const QString audio = TaggedAudioFixtures::place("plain.wav", AppPaths::documentsDirectory(), "song.mp3");
    // Replaces the placeholder with the real path before writing the index.
    if (entry.value("assetURL").toString() == "@AUDIO@")
        entry.insert("assetURL", audio);
    const QString index = QDir(AppPaths::applicationSupportDirectory()).filePath("LocalMusic/index.json");
    writeFile(index, QJsonDocument(QJsonArray{entry}).toJson());
    // A migration logs two lines, the first naming the song's title.
    if (migrated) {
        QTest::ignoreMessage(QtInfoMsg, "🔄 迁移歌曲ID: T");
        QTest::ignoreMessage(QtInfoMsg, "💾 已保存迁移后的歌曲索引");
    }
    auto service = makeService();
    QCOMPARE(service->importedSongs().size(), kept ? 1 : 0);
    if (!kept)
        return;
    const Song song = service->importedSongs().first();
    QCOMPARE(song.id(), ImportedFileNames::stableHash("song.mp3"));
    QCOMPARE(song.albumId(), "album_" + ImportedFileNames::stableHash("B"));
    QCOMPARE(song.trackNumber(), track);
    QCOMPARE(song.duration(), 61.5);
    QCOMPARE(song.dateAdded().toSecsSinceEpoch(), qint64(1700000000));
    // The index on disk holds the correct id afterwards; for migrated rows this shows the migrated
    // index was saved.
    QCOMPARE(readIndex(*service).first().toObject().value("id").toString(), song.id());
}

void TestLocalMusicImportService::dateBeyondAnyCalendarReadsAsUnknown()
{
    const QString audio = TaggedAudioFixtures::place("plain.wav", AppPaths::documentsDirectory(), "song.mp3");
    // 7e301 seconds lies far beyond any representable date.
    const QJsonObject entry{{"id", ImportedFileNames::stableHash("song.mp3")}, {"title", "T"}, {"artist", "A"},
                            {"album", "B"}, {"duration", 61.5}, {"dateAdded", 7e301}, {"assetURL", audio}};
    writeFile(QDir(AppPaths::applicationSupportDirectory()).filePath("LocalMusic/index.json"),
              QJsonDocument(QJsonArray{entry}).toJson());
    // Taken before the service starts, so the date it gives a missing value must not be earlier,
    // apart from one second of slack.
    const QDateTime before = QDateTime::currentDateTimeUtc();

    auto service = makeService();

    QCOMPARE(service->importedSongs().size(), 1);
    // Read as a missing date is: the time it was read. (A date past the counter's range overflowed
    // in every later computation with it.)
    QVERIFY(service->importedSongs().first().dateAdded() >= before.addSecs(-1));
}

void TestLocalMusicImportService::unreadableIndexIsKeptAside_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("loaded");
    // loaded is how many entries survive; elements that are not objects are skipped, and an entry
    // without a title is dropped.
    QTest::addRow("torn file") << QByteArray("[{\"title\": \"T\", \"art") << 0;
    QTest::addRow("elements that are no objects")
        << QByteArray("[3, {\"title\": \"T\", \"artist\": \"A\", \"album\": \"B\", \"duration\": 1, \"assetURL\": \"@AUDIO@\"},"
                      " \"x\", null, []]")
        << 1;
    QTest::addRow("an entry with a missing key")
        << QByteArray("[{\"artist\": \"A\", \"album\": \"B\", \"duration\": 1, \"assetURL\": \"@AUDIO@\"},"
                      " {\"title\": \"T\", \"artist\": \"A\", \"album\": \"B\", \"duration\": 1, \"assetURL\": \"@AUDIO@\"}]")
        << 1;
}

void TestLocalMusicImportService::unreadableIndexIsKeptAside()
{
    QFETCH(QByteArray, content);
    QFETCH(int, loaded);
    const QString audio = TaggedAudioFixtures::place("plain.wav", AppPaths::documentsDirectory(), "song.wav");
    // The placeholder is replaced before writing, so the copy kept aside must hold the replaced
    // bytes.
    content.replace("@AUDIO@", audio.toUtf8());
    const QString metadata = QDir(AppPaths::applicationSupportDirectory()).filePath("LocalMusic");
    writeFile(metadata + "/index.json", content);

    auto service = makeService();
    QCOMPARE(service->importedSongs().size(), loaded);
    // A new import writes the index again, which must afterwards hold the two songs.
    QVERIFY(awaitFuture(service->importFile(QUrl::fromLocalFile(TaggedAudioFixtures::place("tagged.mp3", m_picked.path(), "new.mp3")))));

    // Exactly one copy kept aside with the original bytes, whether the index was torn or merely
    // held unusable elements.
    const QStringList aside = QDir(metadata).entryList({"index.json.unreadable-*"});
    QCOMPARE(aside.size(), 1);
    QCOMPARE(readFile(metadata + '/' + aside.first()), content);
    // The file in the documents folder is listed either way: read from the index, or found again
    // when a torn index made the store rebuild it.
    QCOMPARE(readIndex(*service).size(), 2);
}

void TestLocalMusicImportService::damagedIndexIsRebuiltFromTheFiles_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addRow("truncated") << "truncated";
    QTest::addRow("zeros") << "zeros";
    QTest::addRow("random bytes") << "random";
    // "empty" takes no branch below, so the damaged array stays empty and a zero-byte index is
    // written.
    QTest::addRow("empty") << "empty";
}

void TestLocalMusicImportService::damagedIndexIsRebuiltFromTheFiles()
{
    QFETCH(QString, damage);
    QStringList imported;
    {
        auto service = makeService();
        const QList<Song> songs = awaitFuture(service->importFiles(
            {QUrl::fromLocalFile(TaggedAudioFixtures::place("tagged.mp3", m_picked.path(), "a.mp3")),
             QUrl::fromLocalFile(TaggedAudioFixtures::place("plain.wav", m_picked.path(), "b.wav"))}));
        QCOMPARE(songs.size(), 2);
        imported = titles(service->importedSongs());
    }
    const QString indexPath = QDir(AppPaths::applicationSupportDirectory()).filePath("LocalMusic/index.json");
    const QByteArray good = readFile(indexPath);
    QByteArray damaged;
    // For a 300-byte index, "truncated" keeps the first 150 bytes.
    if (damage == "truncated")
        damaged = good.left(good.size() / 2);
    else if (damage == "zeros")
        damaged = QByteArray(good.size(), '\0');
    else if (damage == "random")
        for (qsizetype i = 0; i < good.size(); ++i)
            damaged.append(char(QRandomGenerator::global()->bounded(256)));
    writeFile(indexPath, damaged);

    // Counts notices posted to the shared UserNotices while the index is rebuilt.
    QSignalSpy told(&UserNotices::shared(), &UserNotices::posted);
    auto service = makeService();
    // The rebuild completes in the background, hence QTRY for both the list and the busy flag.
    QTRY_COMPARE(service->importedSongs().size(), 2);
    QTRY_VERIFY(!service->isImporting());
    QStringList rebuilt = titles(service->importedSongs());
    rebuilt.sort();
    imported.sort();
    QCOMPARE(rebuilt, imported);
    QCOMPARE(told.size(), 1);
    // Exactly one notice, naming the 2 songs recovered.
    QVERIFY2(told.first().first().toString().contains("已根据音乐文件恢复 2 首歌曲"),
             qPrintable(told.first().first().toString()));
    UserNotices::shared().dismiss();
    QCOMPARE(readIndex(*service).size(), 2);
    const QStringList aside = QDir(service->metadataDirectory()).entryList({"index.json.unreadable-*"});
    QCOMPARE(aside.size(), 1);
    // The copy kept aside holds exactly the damaged bytes.
    QCOMPARE(readFile(QDir(service->metadataDirectory()).filePath(aside.first())), damaged);

    // Once rebuilt, the next start reads the index again and says nothing.
    service.reset();
    // After the rebuild, the next start reads the index directly and posts no new notice.
    QCOMPARE(makeService()->importedSongs().size(), 2);
    QCOMPARE(told.size(), 1);
}

void TestLocalMusicImportService::legacyFolderIsTakenOver()
{
    const QString documents = AppPaths::documentsDirectory();
    // The folder inside the documents folder that a start takes over when no index exists in the
    // metadata folder.
    const QString legacy = documents + "/ImportedMusic";
    const QString metadata = AppPaths::applicationSupportDirectory() + "/LocalMusic";
    const QString audio = TaggedAudioFixtures::place("tagged.mp3", legacy, "OLD.MP3");
    TaggedAudioFixtures::place("plain.wav", legacy + "/nested", "nested.wav");
    writeFile(legacy + "/OLDID_artwork.jpg", "cover");
    writeFile(legacy + "/.hidden.mp3", "hidden");
    // The legacy index already points at the documents root, where the file ends up after the
    // move.
    writeFile(legacy + "/index.json",
              QJsonDocument(QJsonArray{QJsonObject{{"id", "OLDID"}, {"title", "Old"}, {"artist", "A"}, {"album", "B"},
                                                   {"duration", 1}, {"assetURL", documents + "/OLD.MP3"}}})
                  .toJson());

    // The old id does not match the new copy name, so it is migrated and logged.
    QTest::ignoreMessage(QtInfoMsg, "🔄 迁移歌曲ID: Old");
    auto service = makeService();
    // Files move up to the documents root, and nested ones are flattened.
    QVERIFY(QFile::exists(documents + "/OLD.MP3"));
    QVERIFY(QFile::exists(documents + "/nested.wav"));
    QCOMPARE(service->importedSongs().size(), 1);
    const Song song = service->importedSongs().first();
    // The id is stableHash of the file name in its new place.
    QCOMPARE(song.id(), ImportedFileNames::stableHash("OLD.MP3"));
    // The cover saved under the old id is still found.
    QCOMPARE(song.artworkURL(), std::optional<QUrl>(QUrl::fromLocalFile(metadata + "/OLDID_artwork.jpg")));
    QCOMPARE(*service->artworkData(song), QByteArray("cover"));
    // The hidden file was not moved, so the old folder stays with it.
    QVERIFY(QFile::exists(legacy + "/.hidden.mp3"));
    // The emptied nested folder is removed.
    QVERIFY(!QFile::exists(legacy + "/nested"));
    Q_UNUSED(audio);

    // Without anything left behind, the old folder goes.
    service.reset();
    QFile::remove(legacy + "/.hidden.mp3");
    // The index is removed so the next start takes the folder over again; an existing index
    // prevents that, as the next test shows.
    QFile::remove(metadata + "/index.json");
    writeFile(legacy + "/late.mp3", "late");
    // late.mp3 is moved out as well, which leaves the old folder empty, so it is removed.
    makeService();
    QVERIFY(!QFileInfo::exists(legacy));
}

void TestLocalMusicImportService::legacyFolderIsLeftWhenAnIndexExists()
{
    const QString documents = AppPaths::documentsDirectory();
    writeFile(documents + "/ImportedMusic/a.mp3", "a");
    writeFile(AppPaths::applicationSupportDirectory() + "/LocalMusic/index.json", "[]");
    // The documents root already holds an a.mp3 with WAV content.
    TaggedAudioFixtures::place("plain.wav", documents, "a.mp3");
    auto service = makeService();
    // With an index present, the legacy folder is left untouched and its file is not moved over
    // the existing one.
    QCOMPARE(readFile(documents + "/ImportedMusic/a.mp3"), QByteArray("a"));
    QVERIFY(readFile(documents + "/a.mp3") != QByteArray("a"));
}

void TestLocalMusicImportService::maintenanceOperations()
{
    auto service = makeService();
    const std::optional<Song> song = awaitFuture(service->importFile(QUrl::fromLocalFile(TaggedAudioFixtures::place("tagged.mp3", m_picked.path(), "m.mp3"))));
    const std::optional<Song> plain = awaitFuture(service->importFile(QUrl::fromLocalFile(TaggedAudioFixtures::place("plain.wav", m_picked.path(), "p.wav"))));
    QVERIFY(song && plain);

    // Lyrics: empty embedded lyrics fall back to the file.
    Song withEmptyLyrics = *song;
    // Empty embedded lyrics fall back to the lyrics side file.
    withEmptyLyrics.setEmbeddedLyrics(QString());
    QCOMPARE(service->getLyrics(withEmptyLyrics), service->getLyrics(*song));
    QVERIFY(!service->getLyrics(*plain));

    // Lookups: the path wins over the id.
    QCOMPARE(service->findImportedSong(*plain->assetURL(), song->id())->id(), plain->id());
    // An unknown path falls back to the id.
    QCOMPARE(service->findImportedSong(QUrl::fromLocalFile("/elsewhere/x.mp3"), song->id())->id(), song->id());
    // Neither path nor id known: no song.
    QVERIFY(!service->findImportedSong(QUrl::fromLocalFile("/elsewhere/x.mp3"), std::nullopt));
    QVERIFY(service->artworkFileURL(song->id()));
    QVERIFY(!service->artworkFileURL(plain->id()));

    // The reported size is the total of both copies' sizes, formatted by ByteCountText.
    const qint64 audioBytes = QFileInfo(song->assetURL()->toLocalFile()).size()
        + QFileInfo(plain->assetURL()->toLocalFile()).size();
    QCOMPARE(service->getImportedMusicSize(), ByteCountText::text(audioBytes));

    // Deleting: a song without an address is ignored; a missing file keeps the song.
    Song addressless = *song;
    // A song without an address is ignored by deleteSong.
    addressless.setAssetURL(std::nullopt);
    service->deleteSong(addressless);
    QCOMPARE(service->importedSongs().size(), 2);
    // With its copy already gone, deleteSong logs the failure and keeps the song listed.
    QVERIFY(QFile::remove(plain->assetURL()->toLocalFile()));
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression("^Failed to delete song: "));
    service->deleteSong(*plain);
    QCOMPARE(service->importedSongs().size(), 2);

    service->deleteSong(*song);
    QCOMPARE(service->importedSongs(), QList<Song>{*plain});
    QVERIFY(!QFile::exists(song->assetURL()->toLocalFile()));
    // The cover side file outlives the deletion of its song.
    QVERIFY(service->artworkFileURL(song->id()));
    QCOMPARE(readIndex(*service).size(), 1);
}

void TestLocalMusicImportService::sideFileLookupsStayInTheMetadataFolder_data()
{
    // %1: the folder that holds the metadata folder.
    QTest::addColumn<QString>("songIdPattern");
    // Ids like these come from other sources and are not checked elsewhere.
    QTest::addRow("parent folder") << QStringLiteral("../outside");
    QTest::addRow("absolute path") << QStringLiteral("%1/outside");
}

// The lookups take songs of every source, whose ids come from servers.
void TestLocalMusicImportService::sideFileLookupsStayInTheMetadataFolder()
{
    QFETCH(QString, songIdPattern);
    auto service = makeService();
    // The folder that holds the metadata folder.
    const QString outside = QFileInfo(service->metadataDirectory()).path();
    // The absolute row becomes "<parent>/outside".
    const QString songId = songIdPattern.contains("%1") ? songIdPattern.arg(outside) : songIdPattern;
    // Side files placed where an id joined naively to the metadata path would lead: "../outside"
    // plus "_lyrics.lrc" resolves to this file.
    writeFile(outside + "/outside_lyrics.lrc", "[00:01.00]not ours");
    writeFile(outside + "/outside_artwork.jpg", "\xff\xd8\xff");
    const Song song(Song::Source::Imported, songId, "T", "A", "B", "album_X", 1, 0, QDateTime::currentDateTimeUtc(), std::nullopt,
                    std::nullopt);

    // Neither lookup reaches the files outside the metadata folder.
    QVERIFY(!service->getLyrics(song));
    QVERIFY(!service->artworkFileURL(songId));
}

void TestLocalMusicImportService::clearAllRemovesAudioAndMetadata()
{
    auto service = makeService();
    QVERIFY(awaitFuture(service->importFile(QUrl::fromLocalFile(TaggedAudioFixtures::place("tagged.mp3", m_picked.path(), "c.mp3")))));
    const QString documents = service->documentsDirectory();
    // A non-audio file and a hidden WAV in the documents folder both survive clearing.
    writeFile(documents + "/keep.txt", "x");
    TaggedAudioFixtures::place("plain.wav", documents, ".hidden.wav");
    service->clearAllImportedMusic();
    QVERIFY(service->importedSongs().isEmpty());
    // entryList sorts by name by default, so the order is fixed.
    QCOMPARE(QDir(documents).entryList(QDir::Files | QDir::Hidden), (QStringList{".hidden.wav", "keep.txt"}));
    QVERIFY(QFileInfo(service->metadataDirectory()).isDir());
    // The metadata folder is emptied but kept.
    QVERIFY(QDir(service->metadataDirectory()).isEmpty());
    // The size now counts only the hidden WAV left behind by clearing.
    QCOMPARE(service->getImportedMusicSize(),
             ByteCountText::text(QFileInfo(documents + "/.hidden.wav").size()));
}

void TestLocalMusicImportService::deletingAndClearingWaitForTheRunningImport_data()
{
    QTest::addColumn<bool>("clearAll");
    QTest::addColumn<QStringList>("listedAfter");
    QTest::addRow("clear everything") << true << QStringList{};
    QTest::addRow("delete a song") << false << QStringList{"b", "c"};
}

// Both wait in the import queue: an import running on the pool never lists a copy they removed.
void TestLocalMusicImportService::deletingAndClearingWaitForTheRunningImport()
{
    QFETCH(bool, clearAll);
    QFETCH(QStringList, listedAfter);
    auto service = makeService();
    const std::optional<Song> first =
        awaitFuture(service->importFile(QUrl::fromLocalFile(TaggedAudioFixtures::place("plain.wav", m_picked.path(), "a.wav"))));
    QVERIFY(first);
    const QString picked = m_picked.filePath("running");
    TaggedAudioFixtures::place("plain.wav", picked, "b.wav");
    TaggedAudioFixtures::place("plain.wav", picked, "c.wav");

    // The folder import is started and left running.
    const QFuture<void> import = service->importFromFolder(QUrl::fromLocalFile(picked));
    const QFuture<void> removal = clearAll ? service->clearAllImportedMusic() : service->deleteSong(*first);
    // The removal waits in the queue behind the running import.
    QVERIFY(!removal.isFinished());
    awaitFuture(removal);
    // By the time the removal finishes, the import has finished too.
    QVERIFY(import.isFinished());

    QStringList listed = titles(service->importedSongs());
    listed.sort();
    QCOMPARE(listed, listedAfter);
    QCOMPARE(readIndex(*service).size(), listedAfter.size());
    for (const Song &song : service->importedSongs())
        QVERIFY(QFile::exists(song.assetURL()->toLocalFile()));
    QVERIFY(!QFile::exists(first->assetURL()->toLocalFile()));
}

void TestLocalMusicImportService::longImportWritesTheIndexOnItsWay()
{
    auto service = makeService();
    // The index is saved after every second song, or after an hour, which never elapses here.
    service->setIndexSaveInterval(2, std::chrono::hours(1));
    const QString picked = m_picked.filePath("long");
    for (int i = 0; i < 5; ++i)
        TaggedAudioFixtures::place("plain.wav", picked, QStringLiteral("%1.wav").arg(i));
    QList<qsizetype> indexedWhenListed;
    // Reads the index on disk at each publish of the list.
    connect(service.get(), &LocalMusicImportService::importedSongsChanged, this,
            [&] { indexedWhenListed.append(readIndex(*service).size()); });
    awaitFuture(service->importFromFolder(QUrl::fromLocalFile(picked)));
    // Publishes after songs 1 to 5 see 0, 0, 2, 2, 4: a save follows every second song, but only
    // after that song's publish, so each write shows at the next publish; the final write brings
    // the index to 5.
    QCOMPARE(indexedWhenListed, (QList<qsizetype>{0, 0, 2, 2, 4}));
    QCOMPARE(readIndex(*service).size(), 5);
}

// The index of a long import was lost (the program ended before writing it): importing the folder
// again lists the copies already made instead of skipping them unseen.
void TestLocalMusicImportService::importAfterACrashListsTheCopiesAlreadyMade()
{
    auto service = makeService();
    const QString picked = m_picked.filePath("crashed");
    TaggedAudioFixtures::place("tagged.mp3", picked, "a.mp3");
    TaggedAudioFixtures::place("plain.wav", picked, "b.wav");
    awaitFuture(service->importFromFolder(QUrl::fromLocalFile(picked)));
    service.reset();
    // The copies stay in the documents folder, but the index that listed them is gone.
    QVERIFY(QFile::remove(QDir(AppPaths::applicationSupportDirectory()).filePath("LocalMusic/index.json")));

    service = makeService();
    QVERIFY(service->importedSongs().isEmpty());
    // Unlike folderImportTwiceSkipsEverything, no song is in memory, so the existing copies are
    // listed as new: 2 added, 0 skipped.
    QTest::ignoreMessage(QtInfoMsg, "✅ 导入完成: 新增 2 首，跳过 0 首");
    awaitFuture(service->importFromFolder(QUrl::fromLocalFile(picked)));
    QCOMPARE(service->importedSongs().size(), 2);
    QCOMPARE(readIndex(*service).size(), 2);
}

void TestLocalMusicImportService::rescanRefusesAFileNamedLikeAListedSong()
{
    auto service = makeService();
    const std::optional<Song> song =
        awaitFuture(service->importFile(QUrl::fromLocalFile(TaggedAudioFixtures::place("tagged.mp3", m_picked.path(), "song.mp3"))));
    QVERIFY(song && song->artworkURL());
    const QString cover = song->artworkURL()->toLocalFile();
    const QString lyrics = QDir(service->metadataDirectory()).filePath(song->id() + "_lyrics.lrc");
    const QByteArray coverBefore = readFile(cover);
    const QByteArray lyricsBefore = readFile(lyrics);
    QVERIFY(!coverBefore.isEmpty() && !lyricsBefore.isEmpty());
    // The same copy name in a subfolder, with another cover and lyrics of its own.
    const QString other = service->documentsDirectory() + "/sub/" + QFileInfo(song->assetURL()->toLocalFile()).fileName();
    // FLAC content with a cover and lyrics of its own.
    TaggedAudioFixtures::place("tagged.flac", QFileInfo(other).path(), QFileInfo(other).fileName());

    QSignalSpy finished(service.get(), &LocalMusicImportService::lastScanDateChanged);
    // Two rounds show that a second rescan also leaves the listed song's side files alone.
    for (int round = 0; round < 2; ++round) {
        service->rescan();
        QVERIFY(finished.wait(20000));
        // Still one song, with cover and lyrics unchanged.
        QCOMPARE(service->importedSongs().size(), 1);
        QCOMPARE(readFile(cover), coverBefore);
        QCOMPARE(readFile(lyrics), lyricsBefore);
        QCOMPARE(*service->artworkData(*song), coverBefore);
    }
}

void TestLocalMusicImportService::reimportWithANewCoverChangesTheListIdentity()
{
    auto service = makeService();
    const QString picked = TaggedAudioFixtures::place("tagged.mp3", m_picked.path(), "song.mp3");
    const std::optional<Song> first = awaitFuture(service->importFile(QUrl::fromLocalFile(picked)));
    QVERIFY(first);
    // The song is deleted, while its cover side file remains.
    awaitFuture(service->deleteSong(*first));
    // The same picked path now holds an MP3 with a 2000-byte cover.
    writeMp3WithCover(picked, 2000);

    const std::optional<Song> second = awaitFuture(service->importFile(QUrl::fromLocalFile(picked)));
    QVERIFY(second);
    // Same name gives the same id and therefore the same cover path.
    QCOMPARE(second->id(), first->id());
    QCOMPARE(second->artworkURL(), first->artworkURL());
    // uiIdentity changes anyway, so a list that shows the song can tell the cover changed.
    QVERIFY(second->uiIdentity() != first->uiIdentity());
    QCOMPARE(service->artworkData(*second)->size(), 2000);
    // The identity survives a restart.
    service.reset();
    service = makeService();
    // The new identity is stored in the index and read back at the next start.
    QCOMPARE(service->importedSongs().first().uiIdentity(), second->uiIdentity());
}

void TestLocalMusicImportService::storedPathsAreCleanedBeforeUse()
{
    const QString audio = TaggedAudioFixtures::place("plain.wav", AppPaths::documentsDirectory(), "song.wav");
    const QString metadata = QDir(AppPaths::applicationSupportDirectory()).filePath("LocalMusic");
    const QString id = ImportedFileNames::stableHash("song.wav");
    writeFile(metadata + '/' + id + "_artwork.jpg", "\xff\xd8\xff");
    // A doubled leading slash and a "/./" segment, both of which must be cleaned on load.
    const QJsonObject entry{{"id", id}, {"title", "T"}, {"artist", "A"}, {"album", "B"}, {"duration", 1},
                            {"assetURL", "//" + audio}, {"artworkURL", "//" + metadata + "/./" + id + "_artwork.jpg"}};
    writeFile(metadata + "/index.json", QJsonDocument(QJsonArray{entry}).toJson());

    // Two starts: the second reads the entry written back by the first plus "other 0.wav", hence 1
    // + start songs.
    for (int start = 0; start < 2; ++start) {
        auto service = makeService();
        QCOMPARE(service->importedSongs().size(), 1 + start);
        const Song song = service->importedSongs().first();
        QCOMPARE(song.id(), id);
        // Both stored paths come back cleaned, on the first start and after being written back.
        QCOMPARE(song.assetURL(), QUrl::fromLocalFile(audio));
        QCOMPARE(song.artworkURL(), QUrl::fromLocalFile(metadata + '/' + id + "_artwork.jpg"));
        // Written back and read again at the next start: nothing is lost on the way.
        QVERIFY(awaitFuture(service->importFile(QUrl::fromLocalFile(
            TaggedAudioFixtures::place("plain.wav", m_picked.path(), QStringLiteral("other %1.wav").arg(start))))));
    }
}

// Runs the tests with a QCoreApplication; the moc include is needed because the Q_OBJECT class is
// defined in this .cpp file.
QTEST_GUILESS_MAIN(TestLocalMusicImportService)
#include "tst_localmusicimportservice.moc"
