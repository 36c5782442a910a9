/*
 * Tests QueueViewModel against an AudioPlayerService owned by a SilentPlayer. Each test sets the
 * player's queue, online queue, current songs and position directly, then reads the body the view
 * model reports and the ids in its four row models. init builds a fresh player and view model for
 * every test function. It installs an online road that records each online song played with the
 * queue it was handed, so clicks on online rows can be checked without any network. Every row
 * model gets a QAbstractItemModelTester, so a model-contract breach while rows change fails the
 * running test.
 */
#include "support/SilentPlayer.h"

#include "viewmodels/unplaced/QueueViewModel.h"

#include <QAbstractItemModelTester>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

// The stand-alone queue: which queue it shows, the current song in its own section, only the
// songs after the position below it, and a click that moves the position before playing.
class TestQueueViewModel : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void sections_data();
    void sections();
    void clickMovesThePositionToTheSongsFirstPlace();
    void clickOnAnOnlineSongComparesIdAndPlatform();

private:
    // Owns the player; m_player points into it and is valid only while this object lives.
    std::unique_ptr<SilentPlayer> m_silent;
    AudioPlayerService *m_player = nullptr;
    // Built from *m_player and keeps using it, so cleanup must reset it before m_silent.
    std::unique_ptr<QueueViewModel> m_model;
    // One entry per call of the recorded online road: the song played and the whole online queue
    // passed with it.
    QList<std::pair<OnlineSong, QList<OnlineSong>>> m_onlinePlays;
};

namespace {

// Builds a library song from an id alone. The tests later tell songs apart only by id(), so the
// other fields just need to be valid.
Song song(const QString &id)
{
    return Song(Song::storedSource(id, u"album"_s), id, u"歌曲 "_s + id, u"歌手"_s, u"专辑"_s, u"album"_s, 180.0, 0, QDateTime::currentDateTimeUtc(),
                std::nullopt, std::nullopt);
}

// The platform is a parameter because an online song is told apart by id and platform together.
// The test on clicks gives two songs the same id.
OnlineSong onlineSong(const QString &id, MusicPlatform platform = MusicPlatform::netease)
{
    return OnlineSong(id, u"在线 "_s + id, u"歌手"_s, u"专辑"_s, platform);
}

// Keeps the order of ids, so a queue written as a list of ids becomes the same order of songs.
QList<Song> songs(const QStringList &ids)
{
    QList<Song> result;
    for (const QString &id : ids)
        result << song(id);
    return result;
}

QList<OnlineSong> onlineSongs(const QStringList &ids)
{
    QList<OnlineSong> result;
    for (const QString &id : ids)
        result << onlineSong(id);
    return result;
}

// Reads back a row model's songs in display order as ids, which is the form the data table
// compares against.
QStringList ids(const SongRowsModel &rows)
{
    QStringList result;
    for (const Song &entry : rows.songs())
        result << entry.id();
    return result;
}

// The online counterpart: it reads an online row model's songs as ids, in display order.
QStringList ids(const OnlineSongRowsModel &rows)
{
    QStringList result;
    for (const OnlineSong &entry : rows.songs())
        result << entry.id();
    return result;
}

} // namespace

// The test object outlives its test functions, so every member is rebuilt here rather than reused
// from the previous test.
void TestQueueViewModel::init()
{
    m_silent = std::make_unique<SilentPlayer>();
    m_player = &m_silent->player();
    // Plays from the previous test function would otherwise still be counted.
    m_onlinePlays.clear();
    // The roads are set before the view model exists. The first road is left default-constructed,
    // so only online plays are recorded.
    m_player->setRoads({{}, [this](const OnlineSong &played, const QList<OnlineSong> &queue) {
                            m_onlinePlays.append({played, queue});
                        }});
    // The view model reads the player's current state at construction, so it must come after the
    // roads are in place.
    m_model = std::make_unique<QueueViewModel>(*m_player);
    // The testers are parented to the view model, so they are deleted with it in cleanup and never
    // outlive the models they watch.
    for (QAbstractItemModel *rows : {static_cast<QAbstractItemModel *>(m_model->nowPlayingSongs()),
                                     static_cast<QAbstractItemModel *>(m_model->upcomingSongs()),
                                     static_cast<QAbstractItemModel *>(m_model->nowPlayingOnlineSongs()),
                                     static_cast<QAbstractItemModel *>(m_model->upcomingOnlineSongs())})
        new QAbstractItemModelTester(rows, QAbstractItemModelTester::FailureReportingMode::QtTest, m_model.get());
}

// Reverse order of construction: the view model and its testers first, then the pointer, then the
// player they referred to.
void TestQueueViewModel::cleanup()
{
    m_model.reset();
    m_player = nullptr;
    m_silent.reset();
}

// An empty string in current or currentOnline stands for no current song, and sections() turns it
// into std::nullopt.
void TestQueueViewModel::sections_data()
{
    QTest::addColumn<QStringList>("queue");
    QTest::addColumn<QStringList>("onlineQueue");
    QTest::addColumn<int>("currentIndex");
    QTest::addColumn<QString>("current");       // library song playing, or empty
    QTest::addColumn<QString>("currentOnline"); // online song playing, or empty
    QTest::addColumn<QueueViewModel::Body>("body");
    QTest::addColumn<QStringList>("nowPlaying");
    QTest::addColumn<QStringList>("upcoming");

    const QStringList abcd{u"a"_s, u"b"_s, u"c"_s, u"d"_s};
    const QStringList xyz{u"x"_s, u"y"_s, u"z"_s};
    QTest::addRow("both empty") << QStringList() << QStringList() << 0 << QString() << QString()
                                << QueueViewModel::Body::Empty << QStringList() << QStringList();
    // Position 1 in a b c d: the current song b is shown alone, and the upcoming rows are only the
    // places after 1, which are c and d.
    QTest::addRow("middle of the queue") << abcd << QStringList() << 1 << u"b"_s << QString()
                                         << QueueViewModel::Body::Library << QStringList{u"b"_s}
                                         << QStringList{u"c"_s, u"d"_s};
    QTest::addRow("last song: nothing up next") << abcd << QStringList() << 3 << u"d"_s << QString()
                                                << QueueViewModel::Body::Library << QStringList{u"d"_s}
                                                << QStringList();
    // A position past the end, 9 in a queue of 4, leaves nothing upcoming, but the current song is
    // still shown.
    QTest::addRow("position past the end") << abcd << QStringList() << 9 << u"d"_s << QString()
                                           << QueueViewModel::Body::Library << QStringList{u"d"_s} << QStringList();
    // Position -1 with no current song: the now-playing section is empty and all four places count
    // as upcoming.
    QTest::addRow("position before the start") << abcd << QStringList() << -1 << QString() << QString()
                                               << QueueViewModel::Body::Library << QStringList() << abcd;
    // Now-playing comes from the player's current song, not from the queue at the position.
    // Upcoming is still the queue after position 0, which is b, c and d.
    QTest::addRow("current song not in the queue still shown")
        << abcd << QStringList() << 0 << u"elsewhere"_s << QString() << QueueViewModel::Body::Library
        << QStringList{u"elsewhere"_s} << QStringList{u"b"_s, u"c"_s, u"d"_s};
    // With an empty library queue the online queue is used, and the view model reports the Online
    // body.
    QTest::addRow("online queue only") << QStringList() << xyz << 0 << QString() << u"x"_s
                                       << QueueViewModel::Body::Online << QStringList{u"x"_s}
                                       << QStringList{u"y"_s, u"z"_s};
    // The library queue wins even while an online song plays; its position counts online places.
    QTest::addRow("online song plays, library queue kept")
        << abcd << xyz << 1 << QString() << u"y"_s << QueueViewModel::Body::Library << QStringList()
        << QStringList{u"c"_s, u"d"_s};
}

// The position is set last, after both queues and both current songs are in place. The checks
// below then read the state the view model holds afterwards.
void TestQueueViewModel::sections()
{
    QFETCH(QStringList, queue);
    QFETCH(QStringList, onlineQueue);
    QFETCH(int, currentIndex);
    QFETCH(QString, current);
    QFETCH(QString, currentOnline);
    QFETCH(QueueViewModel::Body, body);
    QFETCH(QStringList, nowPlaying);
    QFETCH(QStringList, upcoming);

    m_player->setQueue(songs(queue));
    m_player->setOnlineQueue(onlineSongs(onlineQueue));
    // std::optional(song(...)) deduces std::optional<Song>, so both branches of the conditional
    // share one type.
    m_player->setCurrentSong(current.isEmpty() ? std::nullopt : std::optional(song(current)));
    m_player->setCurrentOnlineSong(currentOnline.isEmpty() ? std::nullopt : std::optional(onlineSong(currentOnline)));
    m_player->setCurrentIndex(currentIndex);

    QCOMPARE(m_model->body(), body);
    // The expected ids are checked against the list pair of the reported body; the other pair is
    // checked next to be empty.
    const bool online = body == QueueViewModel::Body::Online;
    QCOMPARE(online ? ids(*m_model->nowPlayingOnlineSongs()) : ids(*m_model->nowPlayingSongs()), nowPlaying);
    QCOMPARE(online ? ids(*m_model->upcomingOnlineSongs()) : ids(*m_model->upcomingSongs()), upcoming);
    // The other list stays empty.
    QCOMPARE(online ? m_model->upcomingSongs()->count() : m_model->upcomingOnlineSongs()->count(), 0);
    QCOMPARE(online ? m_model->nowPlayingSongs()->count() : m_model->nowPlayingOnlineSongs()->count(), 0);
}

// The queue is a b c b with the position at 0, so the upcoming rows are b, c and b.
void TestQueueViewModel::clickMovesThePositionToTheSongsFirstPlace()
{
    // "b" is in the queue twice; the later row plays the first place.
    m_player->setQueue(songs({u"a"_s, u"b"_s, u"c"_s, u"b"_s}));
    m_player->setCurrentSong(song(u"a"_s));
    m_player->setCurrentIndex(0);
    QCOMPARE(ids(*m_model->upcomingSongs()), (QStringList{u"b"_s, u"c"_s, u"b"_s}));

    // QTest fails the test if this expected message never comes, so the line also proves that
    // playing was attempted. A library song built here has no asset URL, so the player logs this
    // message.
    QTest::ignoreMessage(QtInfoMsg, "No asset URL for song");
    // Upcoming row 2 is the second b, at queue place 3. The position still moves to place 1, where
    // b first appears, so the upcoming rows shrink to c and b.
    m_model->playUpcoming(2);
    QCOMPARE(m_player->currentSong()->id(), u"b"_s);
    QCOMPARE(m_player->currentIndex(), 1);
    QCOMPARE(ids(*m_model->upcomingSongs()), (QStringList{u"c"_s, u"b"_s}));

    // A row that is not there: nothing.
    m_model->playUpcoming(5);
    // Both row 5 and row -1 fall outside the two upcoming rows. The player's song and position
    // must stay unchanged.
    m_model->playUpcoming(-1);
    QCOMPARE(m_player->currentSong()->id(), u"b"_s);
    QCOMPARE(m_player->currentIndex(), 1);
}

// Two songs with the same id on different platforms. Clicking the only upcoming row must find the
// second one; matching by id alone would find place 0.
void TestQueueViewModel::clickOnAnOnlineSongComparesIdAndPlatform()
{
    // Two songs of different platforms share an id.
    const QList<OnlineSong> queue{onlineSong(u"7"_s, MusicPlatform::netease), onlineSong(u"7"_s, MusicPlatform::kuwo)};
    m_player->setOnlineQueue(queue);
    m_player->setCurrentOnlineSong(queue.at(0));
    m_player->setCurrentIndex(0);
    // With the position at 0, only the second song is upcoming.
    QCOMPARE(m_model->upcomingOnlineSongs()->count(), 1);

    m_model->playUpcomingOnline(0);
    // The position moves to the clicked song's place in the online queue, which is 1.
    QCOMPARE(m_player->currentIndex(), 1);
    QCOMPARE(m_onlinePlays.size(), 1);
    QCOMPARE(m_onlinePlays.at(0).first.platform(), MusicPlatform(MusicPlatform::kuwo));
    // The online road is handed the entire online queue, not just the upcoming part.
    QCOMPARE(m_onlinePlays.at(0).second, queue);

    // After the move nothing is upcoming, so row 1 does not exist and no further play is recorded.
    m_model->playUpcomingOnline(1);
    QCOMPARE(m_onlinePlays.size(), 1);
}

QTEST_GUILESS_MAIN(TestQueueViewModel)
#include "tst_queueviewmodel.moc"
