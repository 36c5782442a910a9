#include "support/ModelChanges.h"
#include "support/SilentPlayer.h"

#include "viewmodels/nowplaying/NowPlayingQueueModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// "c" is the song with id c titled "歌曲 c"; "c=新歌名" the same song under another title.
Song song(const QString &entry)
{
    const QString id = entry.section(u'=', 0, 0);
    const QString title = entry.contains(u'=') ? entry.section(u'=', 1) : u"歌曲 "_s + id;
    return Song(Song::storedSource(id, u"album"_s), id, title, u"歌手 "_s + id, u"专辑"_s, u"album"_s, 180.0, 0, QDateTime::currentDateTimeUtc(),
                std::nullopt, std::nullopt);
}

OnlineSong onlineSong(const QString &entry)
{
    const Song same = song(entry);
    return OnlineSong(same.id(), same.title(), same.artist(), same.album(), MusicPlatform::netease);
}

QList<Song> songs(const QStringList &entries)
{
    QList<Song> result;
    for (const QString &entry : entries)
        result << song(entry);
    return result;
}

QList<OnlineSong> onlineSongs(const QStringList &entries)
{
    QList<OnlineSong> result;
    for (const QString &entry : entries)
        result << onlineSong(entry);
    return result;
}

enum class Kind { Library, Online };

} // namespace

// The now-playing screen's queue page: which queue it lists, the entry marked as playing, and
// that a change of the queue or of the playing entry touches only the rows it changes.
class TestNowPlayingQueueModel : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void rowsShowTheCurrentQueue_data();
    void rowsShowTheCurrentQueue();
    void queueChangeTouchesOnlyItsRows_data();
    void queueChangeTouchesOnlyItsRows();
    void nextSongRedrawsTwoRows_data();
    void nextSongRedrawsTwoRows();
    void markStaysOnThePlayingSong_data();
    void markStaysOnThePlayingSong();
    void playRowPlaysTheEntryWithItsQueue();
    void clearEmptiesBothQueues();

private:
    // Shows the queue as the player's road for that kind leaves it when the song at `index` starts.
    void play(Kind kind, const QStringList &queue, int index);
    QStringList titles() const;
    int playingRow() const;

    std::unique_ptr<SilentPlayer> m_silent;
    AudioPlayerService *m_player = nullptr;
    std::unique_ptr<NowPlayingQueueModel> m_model;
    QList<std::pair<OnlineSong, QList<OnlineSong>>> m_onlinePlays;
};

Q_DECLARE_METATYPE(Kind)

void TestNowPlayingQueueModel::init()
{
    m_silent = std::make_unique<SilentPlayer>();
    m_player = &m_silent->player();
    m_onlinePlays.clear();
    m_player->setRoads({{}, [this](const OnlineSong &played, const QList<OnlineSong> &queue) {
                            m_onlinePlays.append({played, queue});
                        }});
    m_model = std::make_unique<NowPlayingQueueModel>(*m_player);
    new QAbstractItemModelTester(m_model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest, m_model.get());
}

void TestNowPlayingQueueModel::cleanup()
{
    m_model.reset();
    m_player = nullptr;
    m_silent.reset();
}

void TestNowPlayingQueueModel::play(Kind kind, const QStringList &queue, int index)
{
    // In the order the library road (playSong) and the online road set the player's state.
    if (kind == Kind::Library) {
        m_player->setCurrentSong(song(queue.at(index)));
        m_player->setCurrentOnlineSong(std::nullopt);
        m_player->setQueue(songs(queue));
    } else {
        m_player->setCurrentOnlineSong(onlineSong(queue.at(index)));
        m_player->setCurrentSong(std::nullopt);
        m_player->setOnlineQueue(onlineSongs(queue));
    }
    m_player->setCurrentIndex(index);
}

QStringList TestNowPlayingQueueModel::titles() const
{
    QStringList result;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QModelIndex index = m_model->index(row);
        result << index.data(NowPlayingQueueModel::TitleRole).toString() + u" / "_s
                + index.data(NowPlayingQueueModel::ArtistRole).toString();
    }
    return result;
}

int TestNowPlayingQueueModel::playingRow() const
{
    int found = -1;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        if (m_model->index(row).data(NowPlayingQueueModel::IsPlayingRole).toBool()) {
            if (found >= 0)
                return -2; // more than one
            found = row;
        }
    }
    return found;
}

void TestNowPlayingQueueModel::rowsShowTheCurrentQueue_data()
{
    QTest::addColumn<QStringList>("queue");
    QTest::addColumn<QStringList>("onlineQueue");
    QTest::addColumn<int>("currentIndex");
    QTest::addColumn<QString>("current");       // library song playing, or empty
    QTest::addColumn<QString>("currentOnline"); // online song playing, or empty
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<int>("playingRow");

    const QStringList abc{u"a"_s, u"b"_s, u"c"_s};
    const QStringList xy{u"x"_s, u"y"_s};
    const QStringList abcTitles{u"歌曲 a / 歌手 a"_s, u"歌曲 b / 歌手 b"_s, u"歌曲 c / 歌手 c"_s};
    const QStringList xyTitles{u"歌曲 x / 歌手 x"_s, u"歌曲 y / 歌手 y"_s};
    QTest::addRow("library song playing") << abc << xy << 1 << u"b"_s << QString() << abcTitles << 1;
    QTest::addRow("online song playing: the online queue, library queue kept")
        << abc << xy << 1 << QString() << u"y"_s << xyTitles << 1;
    QTest::addRow("no library queue: the online queue") << QStringList() << xy << 0 << QString() << QString()
                                                        << xyTitles << -1;
    QTest::addRow("nothing playing: nothing marked") << abc << QStringList() << 0 << QString() << QString()
                                                     << abcTitles << -1;
    QTest::addRow("position past the end: nothing marked") << abc << QStringList() << 7 << u"c"_s << QString()
                                                           << abcTitles << -1;
    QTest::addRow("both empty") << QStringList() << QStringList() << 0 << QString() << QString() << QStringList()
                                << -1;
}

void TestNowPlayingQueueModel::rowsShowTheCurrentQueue()
{
    QFETCH(QStringList, queue);
    QFETCH(QStringList, onlineQueue);
    QFETCH(int, currentIndex);
    QFETCH(QString, current);
    QFETCH(QString, currentOnline);
    QFETCH(QStringList, titles);
    QFETCH(int, playingRow);

    m_player->setQueue(songs(queue));
    m_player->setOnlineQueue(onlineSongs(onlineQueue));
    m_player->setCurrentSong(current.isEmpty() ? std::nullopt : std::optional(song(current)));
    m_player->setCurrentOnlineSong(currentOnline.isEmpty() ? std::nullopt : std::optional(onlineSong(currentOnline)));
    m_player->setCurrentIndex(currentIndex);

    QCOMPARE(this->titles(), titles);
    QCOMPARE(this->playingRow(), playingRow);
    QCOMPARE(m_model->property("count").toInt(), titles.size());
    QCOMPARE(m_model->hasEntries(), !queue.isEmpty() || !onlineQueue.isEmpty());
}

void TestNowPlayingQueueModel::queueChangeTouchesOnlyItsRows_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<QStringList>("changes");

    const QStringList abcd{u"a"_s, u"b"_s, u"c"_s, u"d"_s};
    for (const Kind kind : {Kind::Library, Kind::Online}) {
        const char *name = kind == Kind::Library ? "library" : "online";
        QTest::addRow("%s: the same queue again", name) << kind << abcd << abcd << QStringList();
        QTest::addRow("%s: a song removed", name)
            << kind << abcd << QStringList{u"a"_s, u"b"_s, u"d"_s} << QStringList{u"removed 2"_s};
        QTest::addRow("%s: songs added at the end", name)
            << kind << QStringList{u"a"_s, u"b"_s} << abcd << QStringList{u"inserted 2-3"_s};
        QTest::addRow("%s: a song added next", name)
            << kind << abcd << QStringList{u"a"_s, u"n"_s, u"b"_s, u"c"_s, u"d"_s} << QStringList{u"inserted 1"_s};
        QTest::addRow("%s: a song retitled", name)
            << kind << abcd << QStringList{u"a"_s, u"b"_s, u"c=新歌名"_s, u"d"_s} << QStringList{u"changed 2"_s};
    }
}

void TestNowPlayingQueueModel::queueChangeTouchesOnlyItsRows()
{
    QFETCH(Kind, kind);
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    QFETCH(QStringList, changes);

    play(kind, before, 0);
    QVERIFY(m_model->index(0).data(NowPlayingQueueModel::IsPlayingRole).toBool());
    ModelChanges announced(*m_model);
    if (kind == Kind::Library)
        m_player->setQueue(songs(after));
    else
        m_player->setOnlineQueue(onlineSongs(after));

    QCOMPARE(announced.take(), changes);
    QStringList expected;
    for (const QString &entry : after)
        expected << song(entry).title() + u" / "_s + song(entry).artist();
    QCOMPARE(titles(), expected);
    QCOMPARE(playingRow(), 0);
}

void TestNowPlayingQueueModel::nextSongRedrawsTwoRows_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addRow("library") << Kind::Library;
    QTest::addRow("online") << Kind::Online;
}

void TestNowPlayingQueueModel::nextSongRedrawsTwoRows()
{
    QFETCH(Kind, kind);
    const QStringList queue{u"a"_s, u"b"_s, u"c"_s, u"d"_s};
    play(kind, queue, 1);
    ModelChanges announced(*m_model);

    play(kind, queue, 3);
    QCOMPARE(announced.take(), (QStringList{u"changed 1"_s, u"changed 3"_s}));
    QCOMPARE(playingRow(), 3);
}

void TestNowPlayingQueueModel::markStaysOnThePlayingSong_data()
{
    QTest::addColumn<QString>("next");
    QTest::addColumn<QStringList>("queue");
    QTest::addColumn<int>("playingRow");

    QTest::addRow("a new song after the playing one") << u"n"_s << QStringList{u"a"_s, u"b"_s, u"c"_s, u"n"_s, u"d"_s}
                                                      << 2;
    QTest::addRow("a song from before the playing one moves after it")
        << u"a"_s << QStringList{u"b"_s, u"c"_s, u"a"_s, u"d"_s} << 1;
    QTest::addRow("the song after it stays") << u"d"_s << QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s} << 2;
}

void TestNowPlayingQueueModel::markStaysOnThePlayingSong()
{
    QFETCH(QString, next);
    QFETCH(QStringList, queue);
    QFETCH(int, playingRow);
    play(Kind::Library, {u"a"_s, u"b"_s, u"c"_s, u"d"_s}, 2);

    m_player->playNext(song(next));
    QStringList expected;
    for (const QString &entry : queue)
        expected << song(entry).title() + u" / "_s + song(entry).artist();
    QCOMPARE(titles(), expected);
    QCOMPARE(this->playingRow(), playingRow);
    QCOMPARE(m_model->index(playingRow).data(NowPlayingQueueModel::TitleRole).toString(), u"歌曲 c"_s);
}

void TestNowPlayingQueueModel::playRowPlaysTheEntryWithItsQueue()
{
    const QStringList queue{u"a"_s, u"b"_s, u"c"_s};
    play(Kind::Library, queue, 0);
    QTest::ignoreMessage(QtInfoMsg, "No asset URL for song");
    m_model->playRow(2);
    QCOMPARE(m_player->currentSong()->id(), u"c"_s);
    QCOMPARE(m_player->currentIndex(), 2);
    QCOMPARE(m_player->queue(), songs(queue));
    QCOMPARE(playingRow(), 2);

    play(Kind::Online, {u"x"_s, u"y"_s}, 0);
    m_model->playRow(1);
    QCOMPARE(m_onlinePlays.size(), 1);
    QCOMPARE(m_onlinePlays.at(0).first.id(), u"y"_s);
    QCOMPARE(m_onlinePlays.at(0).second, onlineSongs({u"x"_s, u"y"_s}));

    // A row that is not there plays nothing.
    m_model->playRow(2);
    m_model->playRow(-1);
    QCOMPARE(m_onlinePlays.size(), 1);
    QCOMPARE(m_player->currentIndex(), 0);
}

void TestNowPlayingQueueModel::clearEmptiesBothQueues()
{
    // An online song plays with no online queue: the list is empty, yet the library queue can be cleared.
    m_player->setCurrentOnlineSong(onlineSong(u"x"_s));
    QSignalSpy count(m_model.get(), &NowPlayingQueueModel::countChanged);
    m_player->setQueue(songs({u"a"_s, u"b"_s}));
    QCOMPARE(m_model->rowCount(), 0);
    QVERIFY(m_model->hasEntries());
    QVERIFY(!count.isEmpty());

    m_player->setCurrentOnlineSong(std::nullopt);
    QCOMPARE(m_model->rowCount(), 2);
    ModelChanges announced(*m_model);
    count.clear();
    m_model->clearQueues();
    QCOMPARE(announced.take(), QStringList{u"removed 0-1"_s});
    QVERIFY(m_player->queue().isEmpty());
    QVERIFY(m_player->onlineQueue().isEmpty());
    QVERIFY(!m_model->hasEntries());
    QVERIFY(!count.isEmpty());
}

QTEST_GUILESS_MAIN(TestNowPlayingQueueModel)
#include "tst_nowplayingqueuemodel.moc"
