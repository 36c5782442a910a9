/*
 * Tests LyricsLoader, which picks the lyrics source for the playing song and emits loaded with the
 * parsed lines. The sources are an online lookup, lyrics embedded in the song, a Navidrome server,
 * a reader for files under the music folder, and the import store. FakeSources logs each request
 * in asked and holds the completion callbacks. That lets a test answer late or out of order, or
 * after the loader is gone. The tests check which sources are asked and in what order, the
 * fallbacks between them, and that only the latest load reports.
 */
#include "models/LyricLine.h"
#include "models/OnlineSong.h"
#include "models/Song.h"
#include "viewmodels/nowplaying/LyricsLoader.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

// Sources that record what was asked and answer when the test says so.
struct FakeSources {
    // One "source:key" entry per request, in call order: the song id for most sources and the
    // audio path for the folder reader.
    QStringList asked;
    // Completions of pending online requests; a test calls one to deliver that request's answer.
    QList<std::function<void(const QList<LyricLine> &)>> onlineAnswers;
    QList<std::function<void(const std::optional<QString> &)>> navidromeAnswers;
    // Returned at once by the import source, so import answers never wait.
    std::optional<QString> importText;
    QList<std::function<void(const std::optional<QString> &)>> folderAnswers;

    // Builds the Sources aggregate in its field order: online, Navidrome, import, the music folder
    // path, then the folder reader. The lambdas capture this, so the FakeSources must outlive
    // every callback the loader may still trigger.
    LyricsLoader::Sources sources()
    {
        return {
            [this](const OnlineSong &song, QObject *, std::function<void(const QList<LyricLine> &)> done) {
                asked << u"online:"_s + song.id();
                onlineAnswers << std::move(done);
            },
            [this](const Song &song, std::function<void(const std::optional<QString> &)> done) {
                asked << u"navidrome:"_s + song.id();
                navidromeAnswers << std::move(done);
            },
            [this](const Song &song) {
                asked << u"import:"_s + song.id();
                return importText;
            },
            u"/home/歌迷/Music"_s,
            [this](const QString &audioPath, QObject *, std::function<void(const std::optional<QString> &)> done) {
                asked << u"folder:"_s + audioPath;
                folderAnswers << std::move(done);
            },
        };
    }
};

namespace {

// A library song with the given id; embedded lyrics text and a file URL are optional and absent by
// default.
Song librarySong(const QString &id, std::optional<QString> embedded = std::nullopt, std::optional<QUrl> file = std::nullopt)
{
    return Song(Song::storedSource(id, u"album"_s), id, u"晴天"_s, u"周杰伦"_s, u"叶惠美"_s, u"album"_s, 269, 1, QDateTime(), std::nullopt, std::move(file),
                std::move(embedded));
}

// An online song with the given id, on NetEase unless another platform is given.
OnlineSong onlineSong(const QString &id, MusicPlatform platform = MusicPlatform::netease)
{
    return OnlineSong(id, u"稻香"_s, u"周杰伦"_s, u"魔杰座"_s, platform);
}

// The line texts in order, so emitted lines can be compared as strings.
QStringList texts(const QList<LyricLine> &lines)
{
    QStringList result;
    for (const LyricLine &line : lines)
        result << line.text();
    return result;
}

} // namespace

class TestLyricsLoader : public QObject
{
    Q_OBJECT

private slots:
    void sourceChoice_data();
    void sourceChoice();
    void onlyTheLatestLoadReports();
    void aLoaderThatIsGoneIgnoresLateAnswers();
    void musicFolderSongsReadTheirFile();
};

void TestLyricsLoader::sourceChoice_data()
{
    QTest::addColumn<std::optional<Song>>("song");
    QTest::addColumn<std::optional<OnlineSong>>("online");
    QTest::addColumn<std::optional<QString>>("navidromeAnswer");
    QTest::addColumn<std::optional<QString>>("importText");
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<QStringList>("lines");

    const std::optional<QString> none;
    // Even with nothing to play, loaded is emitted once, with no lines and no source asked.
    QTest::addRow("nothing playing") << std::optional<Song>() << std::optional<OnlineSong>() << none << none
                                     << QStringList() << QStringList();
    // Embedded text is used without asking any source, though the import store has text too.
    QTest::addRow("embedded lyrics win")
        << std::optional<Song>(librarySong(u"navidrome_a_1"_s, u"[00:01.00]内嵌"_s)) << std::optional<OnlineSong>()
        << none << std::optional<QString>(u"[00:01.00]旁边的文件"_s) << QStringList() << QStringList{u"内嵌"_s};
    // Embedded text of spaces still counts as present: no source is asked, and parsing it gives no
    // lines.
    QTest::addRow("spaces only are still a text for the parser")
        << std::optional<Song>(librarySong(u"42"_s, u"   "_s)) << std::optional<OnlineSong>() << none
        << std::optional<QString>(u"[00:01.00]旁边的文件"_s) << QStringList() << QStringList();
    // An id such as navidrome_a_1 asks the server; its answer is used and the import store is not
    // asked.
    QTest::addRow("Navidrome server answers")
        << std::optional<Song>(librarySong(u"navidrome_a_1"_s)) << std::optional<OnlineSong>()
        << std::optional<QString>(u"[00:02.00]服务器"_s) << std::optional<QString>(u"[00:01.00]旁边的文件"_s)
        << QStringList{u"navidrome:navidrome_a_1"_s} << QStringList{u"服务器"_s};
    // An empty server answer is treated like no answer: the import store is asked next.
    QTest::addRow("Navidrome empty falls back to the import store")
        << std::optional<Song>(librarySong(u"navidrome_a_1"_s)) << std::optional<OnlineSong>()
        << std::optional<QString>(QString()) << std::optional<QString>(u"[00:01.00]旁边的文件"_s)
        << QStringList{u"navidrome:navidrome_a_1"_s, u"import:navidrome_a_1"_s} << QStringList{u"旁边的文件"_s};
    // A server failure is followed by the import store; with neither giving text, the lines are
    // empty.
    QTest::addRow("Navidrome failure and no side file")
        << std::optional<Song>(librarySong(u"navidrome_a_1"_s)) << std::optional<OnlineSong>() << none << none
        << QStringList{u"navidrome:navidrome_a_1"_s, u"import:navidrome_a_1"_s} << QStringList();
    // An id without the Navidrome form goes straight to the import store; text without time tags
    // still yields a line.
    QTest::addRow("other library song: the import store")
        << std::optional<Song>(librarySong(u"imported_7"_s)) << std::optional<OnlineSong>() << none
        << std::optional<QString>(u"没有时间的歌词"_s) << QStringList{u"import:imported_7"_s}
        << QStringList{u"没有时间的歌词"_s};
}

void TestLyricsLoader::sourceChoice()
{
    QFETCH(std::optional<Song>, song);
    QFETCH(std::optional<OnlineSong>, online);
    QFETCH(std::optional<QString>, navidromeAnswer);
    QFETCH(std::optional<QString>, importText);
    QFETCH(QStringList, asked);
    QFETCH(QStringList, lines);

    FakeSources fake;
    fake.importText = importText;
    LyricsLoader loader(fake.sources());
    QSignalSpy loaded(&loader, &LyricsLoader::loaded);
    // The server is answered right after load returns, through every completion it left.
    loader.load(song, online);
    for (const auto &answer : std::as_const(fake.navidromeAnswers))
        answer(navidromeAnswer);

    QCOMPARE(fake.asked, asked);
    QCOMPARE(loaded.count(), 1);
    // The first argument of loaded is the QList<LyricLine>.
    QCOMPARE(texts(loaded.at(0).at(0).value<QList<LyricLine>>()), lines);
}

void TestLyricsLoader::onlyTheLatestLoadReports()
{
    FakeSources fake;
    LyricsLoader loader(fake.sources());
    QSignalSpy loaded(&loader, &LyricsLoader::loaded);

    // An online song, then the same id on another platform before the first answer.
    loader.load(std::nullopt, onlineSong(u"186016"_s));
    // The same id on another platform counts as a new song, so the first request is superseded.
    loader.load(std::nullopt, onlineSong(u"186016"_s, MusicPlatform::kuwo));
    QCOMPARE(fake.asked, (QStringList{u"online:186016"_s, u"online:186016"_s}));
    // The superseded answer arrives first and emits nothing.
    fake.onlineAnswers.at(0)(LyricLine::parse(u"[00:01.00]旧的"_s));
    QCOMPARE(loaded.count(), 0);
    fake.onlineAnswers.at(1)(LyricLine::parse(u"[00:01.00]新的"_s));
    QCOMPARE(loaded.count(), 1);
    QCOMPARE(texts(loaded.at(0).at(0).value<QList<LyricLine>>()), QStringList{u"新的"_s});

    // A failed online request: no other source is tried.
    loader.load(std::nullopt, onlineSong(u"1"_s));
    // An empty online answer emits empty lines; the request count of 3 shows that no fallback was
    // asked.
    fake.onlineAnswers.last()({});
    QCOMPARE(fake.asked.size(), 3);
    QCOMPARE(loaded.count(), 2);
    QVERIFY(loaded.at(1).at(0).value<QList<LyricLine>>().isEmpty());

    // A Navidrome answer that comes after a change to a local song is dropped.
    fake.importText = u"[00:01.00]本地"_s;
    loader.load(librarySong(u"navidrome_s_9"_s), std::nullopt);
    // The Navidrome request is still pending when a local song loads; its import text answers at
    // once, so loaded is emitted a third time.
    loader.load(librarySong(u"local"_s), std::nullopt);
    QCOMPARE(loaded.count(), 3);
    // The late server answer for the replaced song is dropped.
    fake.navidromeAnswers.last()(u"[00:01.00]迟到的"_s);
    QCOMPARE(loaded.count(), 3);
    QCOMPARE(texts(loaded.at(2).at(0).value<QList<LyricLine>>()), QStringList{u"本地"_s});
}

void TestLyricsLoader::aLoaderThatIsGoneIgnoresLateAnswers()
{
    FakeSources fake;
    auto loader = std::make_unique<LyricsLoader>(fake.sources());
    loader->load(librarySong(u"navidrome_s_9"_s), std::nullopt);
    // The loader is destroyed while its server request is pending.
    loader.reset();
    // Calling the completion after that must touch nothing of the dead loader: no crash and no
    // further requests.
    fake.navidromeAnswers.last()(u"[00:01.00]迟到的"_s);
    QCOMPARE(fake.asked, QStringList{u"navidrome:navidrome_s_9"_s});
}

// A song of the music folder reads its file's lyrics (off the main thread); a song elsewhere
// keeps the import store; an answer for a song that is no longer current is dropped.
void TestLyricsLoader::musicFolderSongsReadTheirFile()
{
    FakeSources fake;
    LyricsLoader loader(fake.sources());
    QSignalSpy loaded(&loader, &LyricsLoader::loaded);
    const QString path = u"/home/歌迷/Music/周杰伦/晴天.mp3"_s;

    // A file under the music folder goes to the folder reader with its local path, and nothing is
    // emitted until the reader answers.
    loader.load(librarySong(u"1"_s, std::nullopt, QUrl::fromLocalFile(path)), std::nullopt);
    QCOMPARE(fake.asked, QStringList{u"folder:"_s + path});
    QCOMPARE(loaded.count(), 0);
    fake.folderAnswers.last()(u"[00:01.00]故事的小黄花"_s);
    QCOMPARE(loaded.count(), 1);
    QCOMPARE(texts(loaded.at(0).at(0).value<QList<LyricLine>>()), QStringList{u"故事的小黄花"_s});

    // Nothing in or beside the file: no lines, and no other source.
    loader.load(librarySong(u"2"_s, std::nullopt, QUrl::fromLocalFile(path)), std::nullopt);
    // A reader answer of nullopt emits empty lines, and the import store is not asked as a
    // fallback.
    fake.folderAnswers.last()(std::nullopt);
    QCOMPARE(loaded.count(), 2);
    QVERIFY(loaded.at(1).at(0).value<QList<LyricLine>>().isEmpty());
    QCOMPARE(fake.asked.size(), 2);

    // A folder whose name only starts like the music folder's is not inside it.
    fake.importText = u"[00:01.00]导入的"_s;
    // Music2 only shares a text prefix with the music folder, so the path counts as outside it and
    // the import store answers.
    loader.load(librarySong(u"3"_s, std::nullopt, QUrl::fromLocalFile(u"/home/歌迷/Music2/晴天.mp3"_s)), std::nullopt);
    QCOMPARE(fake.asked.last(), u"import:3"_s);
    QCOMPARE(loaded.count(), 3);

    // The reading of a song left behind answers after the next song's lyrics: dropped.
    loader.load(librarySong(u"4"_s, std::nullopt, QUrl::fromLocalFile(path)), std::nullopt);
    // Song 4's folder read is pending when song 5 loads from the import store at once.
    loader.load(librarySong(u"5"_s), std::nullopt);
    QCOMPARE(loaded.count(), 4);
    // Song 4's answer now comes after song 5's lyrics and is dropped.
    fake.folderAnswers.last()(u"[00:01.00]迟到的"_s);
    QCOMPARE(loaded.count(), 4);
}

QTEST_GUILESS_MAIN(TestLyricsLoader)
#include "tst_lyricsloader.moc"
