/*
 * Tests SearchViewModel over real library services built from a five-song imported library and a
 * local test server that answers the online API. A Screen bundles the server, the services, the
 * view model and a model tester on the online results. Members are built in declaration order, so
 * the server exists before the services are pointed at its URL and is destroyed last. The tests
 * cover history rules, local matching and its states, playing from local results, scope switching,
 * online results and their states, late replies, and multi-select on online results.
 */
#include "support/LibraryServices.h"
#include "support/OnlineApiTestServer.h"

#include "models/Playlist.h"
#include "platform/DefaultsStore.h"
#include "services/library/MultiSelectManager.h"
#include "services/library/PlaylistService.h"
#include "services/online/APIConfigService.h"
#include "services/online/OnlineMusicService.h"
#include "services/player/AudioPlayerService.h"
#include "support/EventBarrier.h"
#include "viewmodels/root/LyraboxViewModel.h"
#include "viewmodels/search/SearchViewModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// The last entry has no artist and no album. "abc" and "ABC" are two album texts that differ only
// in case, and both belong to the artist "Band".
QList<ImportedLibraryFixture::Entry> library()
{
    return {{u"Sunny Day"_s, u"周杰伦"_s, u"叶惠美"_s, 1},
            {u"七里香"_s, u"周杰伦"_s, u"七里香"_s, 1},
            {u"alpha"_s, u"Band"_s, u"abc"_s, 2},
            {u"Beta"_s, u"Band"_s, u"ABC"_s, 1},
            {u"无名"_s, QString(), QString(), 0}};
}

struct Screen
{
    // Members are built in declaration order, not in the order of this list, so the server is
    // constructed before the services.
    Screen()
        : services(library())
        , search(*services.viewModel, *services.defaults, *services.selection)
        , tester(search.onlineResults(), QAbstractItemModelTester::FailureReportingMode::QtTest)
    {
        // The services are pointed at the test server before any online search can start.
        services.api->setBaseURL(server.baseURL());
    }

    QStringList localTitles()
    {
        QStringList titles;
        for (const Song &song : search.localSongs()->songs())
            titles << song.title();
        return titles;
    }

    void typeAndSubmit(const QString &text)
    {
        search.setSearchText(text);
        search.submit();
    }

    OnlineApiTestServer server;
    LibraryServices services;
    SearchViewModel search;
    QAbstractItemModelTester tester;
};

// The reply holds one result whose id and name are both the given id, because arg fills every %1.
// The delay holds the reply back for that long.
OnlineApiTestServer::Reply searchReply(const QString &id, std::chrono::milliseconds delay = {})
{
    OnlineApiTestServer::Reply reply;
    reply.body = uR"j({"data":{"results":[{"id":"%1","name":"%1","artist":"歌手","platform":"qq"}]}})j"_s.arg(id).toUtf8();
    reply.delay = delay;
    return reply;
}

} // namespace

class TestSearchViewModel : public QObject
{
    Q_OBJECT

private slots:
    void historyRules_data();
    void historyRules();
    void storedHistory();
    void localSearch_data();
    void localSearch();
    void localHitPlaysWithTheLibraryAsQueue();
    void scopeChangeRules();
    void onlineResultsAndTheirStates();
    void newestOnlineSearchWins();
    void onlineSelection();
};

void TestSearchViewModel::historyRules_data()
{
    QTest::addColumn<QStringList>("submitted");
    QTest::addColumn<QStringList>("expected");
    // The query is stored trimmed, including the trailing newline.
    QTest::addRow("trimmed") << QStringList{u"  晴天 \n"_s} << QStringList{u"晴天"_s};
    // Blank and whitespace-only submits add nothing, so "a" stays alone.
    QTest::addRow("blank leaves it alone") << QStringList{u"a"_s, u"   "_s, QString()} << QStringList{u"a"_s};
    // A repeat is not stored twice; it moves to the front, newest first.
    QTest::addRow("repeat moves to the front") << QStringList{u"a"_s, u"b"_s, u"a"_s} << QStringList{u"a"_s, u"b"_s};
    // Duplicates are found case-sensitively, so "abc" and "ABC" both stay.
    QTest::addRow("case counts") << QStringList{u"abc"_s, u"ABC"_s} << QStringList{u"ABC"_s, u"abc"_s};
    // At most eight entries are kept, so the oldest, "1", is dropped.
    QTest::addRow("nine keep eight")
        << QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s, u"8"_s, u"9"_s}
        << QStringList{u"9"_s, u"8"_s, u"7"_s, u"6"_s, u"5"_s, u"4"_s, u"3"_s, u"2"_s};
}

void TestSearchViewModel::historyRules()
{
    QFETCH(QStringList, submitted);
    QFETCH(QStringList, expected);
    Screen s;
    for (const QString &query : submitted)
        s.typeAndSubmit(query);
    QCOMPARE(s.search.searchHistory(), expected);
    // Each submit also writes the whole list under historyKey.
    QCOMPARE(s.services.defaults->stringListValue(SearchViewModel::historyKey), std::optional(expected));
    // Local scope: no online request.
    QCOMPARE(s.server.requests().size(), 0);
}

void TestSearchViewModel::storedHistory()
{
    Screen s;
    // A stored list is loaded as it is, even ten long with "8" twice. Only the next addition cuts
    // it to eight.
    const QStringList long10{u"0"_s, u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s, u"8"_s, u"8"_s};
    s.services.defaults->setValue(SearchViewModel::historyKey, long10);
    s.search.loadHistory();
    QCOMPARE(s.search.searchHistory(), long10);
    s.search.addToHistory(u"新"_s);
    QCOMPARE(s.search.searchHistory().size(), 8);
    QCOMPARE(s.search.searchHistory().constFirst(), u"新"_s);

    // Something else under the key is ignored.
    s.services.defaults->setValue(SearchViewModel::historyKey, 42);
    // A stored value that is not a string list is ignored, and the eight entries in memory stay.
    s.search.loadHistory();
    QCOMPARE(s.search.searchHistory().size(), 8);

    s.search.clearHistory();
    QVERIFY(s.search.searchHistory().isEmpty());
    // Clearing removes the key itself rather than storing an empty list.
    QVERIFY(!s.services.defaults->keys().contains(SearchViewModel::historyKey));
    s.search.loadHistory();
    QVERIFY(s.search.searchHistory().isEmpty());
}

void TestSearchViewModel::localSearch_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("songs");
    QTest::addColumn<int>("albums");
    QTest::addColumn<int>("artists");
    QTest::addColumn<SearchViewModel::LocalState>("state");
    QTest::addRow("empty") << QString() << QStringList{} << 0 << 0 << SearchViewModel::LocalState::Placeholder;
    // Titles match regardless of case.
    QTest::addRow("any case") << u"SUNNY"_s << QStringList{u"Sunny Day"_s} << 0 << 0
                              << SearchViewModel::LocalState::LocalResults;
    // "abc" finds both album texts as two albums, and lists their songs. "Band" does not contain
    // "abc", so no artist is found.
    QTest::addRow("album texts differing in case") << u"abc"_s << QStringList{u"alpha"_s, u"Beta"_s} << 2 << 0
                                                   << SearchViewModel::LocalState::LocalResults;
    // "band" finds the artist, and through it both albums and both of its songs.
    QTest::addRow("album found by its artist") << u"band"_s << QStringList{u"alpha"_s, u"Beta"_s} << 2 << 1
                                               << SearchViewModel::LocalState::LocalResults;
    QTest::addRow("chinese") << u"七里"_s << QStringList{u"七里香"_s} << 1 << 0 << SearchViewModel::LocalState::LocalResults;
    // Local search does not trim, so spaces are a real query with no hits rather than the
    // placeholder state.
    QTest::addRow("spaces only are a query") << u"   "_s << QStringList{} << 0 << 0
                                             << SearchViewModel::LocalState::NoLocalResults;
    // A song title finds the song but not its artist or album.
    QTest::addRow("artist not found by a song title") << u"alpha"_s << QStringList{u"alpha"_s} << 0 << 0
                                                      << SearchViewModel::LocalState::LocalResults;
}

void TestSearchViewModel::localSearch()
{
    QFETCH(QString, query);
    QFETCH(QStringList, songs);
    QFETCH(int, albums);
    QFETCH(int, artists);
    QFETCH(SearchViewModel::LocalState, state);
    Screen s;
    s.search.setSearchText(query);
    QCOMPARE(s.localTitles(), songs);
    QCOMPARE(s.search.localAlbums().size(), albums);
    QCOMPARE(s.search.localArtists().size(), artists);
    QCOMPARE(s.search.localState(), state);
    // With the album filter on, the section title counts albums.
    s.search.selectFilterTitle(u"专辑"_s);
    QCOMPARE(s.search.localSectionTitle(), u"专辑 (%1)"_s.arg(albums));
    // The no-results text quotes the query as typed, spaces included.
    QCOMPARE(s.search.noResultsText(), u"没有找到 \"%1\""_s.arg(query));
}

void TestSearchViewModel::localHitPlaysWithTheLibraryAsQueue()
{
    Screen s;
    // "b" finds alpha through its artist or album and Beta through its title, in library order.
    s.search.setSearchText(u"b"_s);
    QCOMPARE(s.localTitles(), (QStringList{u"alpha"_s, u"Beta"_s}));
    s.search.playLocalRow(1);
    const AudioPlayerService &player = *s.services.player;
    QCOMPARE(player.currentSong()->title(), u"Beta"_s);
    // The queue is the whole five-song library, not only the two hits.
    QCOMPARE(player.queue().size(), 5);
    QCOMPARE(player.queue().at(player.currentIndex()).title(), u"Beta"_s);

    // 清空搜索 and 去在线搜索.
    s.search.clearSearch();
    QCOMPARE(s.search.localState(), SearchViewModel::LocalState::Placeholder);
    s.search.setSearchText(u"没有这首"_s);
    QCOMPARE(s.search.localState(), SearchViewModel::LocalState::NoLocalResults);
    // Switching to online from the no-results state searches at once. The default reply gives
    // three results, and no history entry is written.
    s.search.searchOnlineInstead();
    QCOMPARE(s.search.searchScope(), SearchViewModel::Scope::Online);
    QTRY_COMPARE(s.search.onlineResults()->count(), 3);
    QVERIFY(s.search.searchHistory().isEmpty());
}

void TestSearchViewModel::scopeChangeRules()
{
    Screen s;
    // Selection mode is entered through the shared selection service, and the scope switch must
    // end it.
    s.services.selection->enterMultiSelectMode();
    // No query: the switch searches nothing, and ends the selection.
    s.search.selectScopeTitle(u"在线"_s);
    QVERIFY(!s.search.isMultiSelectMode());
    QCOMPARE(s.search.onlineState(), SearchViewModel::OnlineState::Charts);
    s.search.selectScopeTitle(u"本地"_s);
    QCOMPARE(s.server.requests().size(), 0);

    // A query and no results: the switch searches, as typed.
    s.search.setSearchText(u" 晴天 "_s);
    s.search.selectScopeTitle(u"在线"_s);
    QCOMPARE(s.search.onlineState(), SearchViewModel::OnlineState::Searching);
    QTRY_COMPARE(s.search.onlineState(), SearchViewModel::OnlineState::OnlineResults);
    // The keyword is sent as typed, surrounding spaces included, and the limit is 100.
    QCOMPARE(s.server.requests(u"aggregateSearch"_s).constLast().queryItemValue(u"keyword"_s, QUrl::FullyDecoded),
             u" 晴天 "_s);
    QCOMPARE(s.server.requests(u"aggregateSearch"_s).constLast().queryItemValue(u"limit"_s), u"100"_s);
    // With results, and back to local: no further search.
    s.services.selection->enterMultiSelectMode();
    s.search.selectScopeTitle(u"本地"_s);
    QVERIFY(!s.search.isMultiSelectMode());
    s.search.selectScopeTitle(u"在线"_s);
    // Nothing is in flight and the server saw one request, so the return to online reused the
    // earlier results.
    QCOMPARE(EventBarrier::requestsInFlight(s.services.network), 0);
    QCOMPARE(s.server.requests().size(), 1);
}

void TestSearchViewModel::onlineResultsAndTheirStates()
{
    Screen s;
    s.search.selectScopeTitle(u"在线"_s);
    // A submit in online scope also adds the query to the history.
    s.typeAndSubmit(u"周杰伦"_s);
    QCOMPARE(s.search.searchHistory(), QStringList{u"周杰伦"_s});
    QTRY_COMPARE(s.search.onlineState(), SearchViewModel::OnlineState::OnlineResults);
    QCOMPARE(s.search.onlineCountText(), u"在线结果 (3)"_s);
    const QModelIndex first = s.search.onlineResults()->index(0);
    QCOMPARE(first.data(OnlineSongRowsModel::NameRole).toString(), u"晴天"_s);

    // Typing keeps the old results until the next submit; an empty query shows the charts.
    s.search.setSearchText(u"别的"_s);
    // Typing alone keeps the old results; only a submit or an empty query changes the state.
    QCOMPARE(s.search.onlineState(), SearchViewModel::OnlineState::OnlineResults);
    s.search.setSearchText(QString());
    QCOMPARE(s.search.onlineState(), SearchViewModel::OnlineState::Charts);

    // A tap plays the song with every result as the online queue.
    s.search.setSearchText(u"周杰伦"_s);
    // A tap on row 1 plays the second result, with all results as the online queue.
    s.search.activateOnlineRow(1);
    QCOMPARE(s.services.onlinePlays.size(), 1);
    QCOMPARE(s.services.onlinePlays.at(0).first.name(), u"稻香"_s);
    QCOMPARE(s.services.onlinePlays.at(0).second, s.services.online->searchResults());

    // A reply with nothing in it: the no-results state.
    s.server.setReply(u"aggregateSearch"_s, {200, R"j({"data":{"results":[]}})j"});
    // The state passes through searching and ends in the no-results state once the empty reply
    // arrives.
    s.search.submit();
    QTRY_COMPARE(s.search.onlineState(), SearchViewModel::OnlineState::NoOnlineResults);
}

void TestSearchViewModel::newestOnlineSearchWins()
{
    Screen s;
    s.search.selectScopeTitle(u"在线"_s);
    // The first reply is held back 400 ms, so the second search can finish before it.
    s.server.setReply(u"aggregateSearch"_s, searchReply(u"old"_s, std::chrono::milliseconds(400)));
    s.typeAndSubmit(u"旧"_s);
    // The first request must reach the server before the second is sent, so both are outstanding
    // together.
    QTRY_COMPARE(s.server.requests().size(), 1);
    s.server.setReply(u"aggregateSearch"_s, searchReply(u"new"_s));
    s.typeAndSubmit(u"新"_s);
    QTRY_COMPARE(s.search.onlineState(), SearchViewModel::OnlineState::OnlineResults);
    QCOMPARE(s.search.onlineResults()->index(0).data(OnlineSongRowsModel::NameRole).toString(), u"new"_s);
    // The spy starts after the new results are shown, so it catches any change that the late old
    // reply would cause.
    QSignalSpy states(&s.search, &SearchViewModel::onlineStateChanged);
    // Once no request is under way, the old search's answer can no longer come.
    QTRY_COMPARE_WITH_TIMEOUT(EventBarrier::requestsInFlight(s.services.network), 0, 10000);
    // The old reply arrived and was dropped: no state change, and the results still hold only the
    // new song.
    QCOMPARE(states.count(), 0);
    QCOMPARE(s.search.onlineResults()->count(), 1);
    QCOMPARE(s.search.onlineResults()->index(0).data(OnlineSongRowsModel::NameRole).toString(), u"new"_s);
}

void TestSearchViewModel::onlineSelection()
{
    Screen s;
    s.search.selectScopeTitle(u"在线"_s);
    s.typeAndSubmit(u"周杰伦"_s);
    QTRY_COMPARE(s.search.onlineResults()->count(), 3);
    const Playlist playlist = s.services.playlists->createPlaylist(u"在线歌单"_s, QString(), PlaylistType::online);

    s.search.enterMultiSelectMode();
    QVERIFY(!s.search.isAllOnlineSelected());
    // As many selected songs as results, but not the results: not all selected.
    s.services.selection->selectAllOnlineSongs({OnlineSong(u"x"_s, u"x"_s, u"x"_s, u"x"_s, MusicPlatform::qq),
                                                OnlineSong(u"y"_s, u"y"_s, u"y"_s, u"y"_s, MusicPlatform::qq),
                                                OnlineSong(u"z"_s, u"z"_s, u"z"_s, u"z"_s, MusicPlatform::qq)});
    // "All selected" compares the selected songs with the results, not their counts.
    QVERIFY(!s.search.isAllOnlineSelected());
    // Toggling selects every result and marks each row selected.
    s.search.toggleSelectAllOnline();
    QVERIFY(s.search.isAllOnlineSelected());
    QCOMPARE(s.search.onlineSelectionCountText(), u"已选 3 首"_s);
    QVERIFY(s.search.onlineResults()->index(2).data(OnlineSongRowsModel::SelectedRole).toBool());
    s.search.toggleSelectAllOnline();
    // Toggling again clears the selection.
    QVERIFY(!s.search.hasOnlineSelection());

    // Taps toggle while selecting; the selection is added in the order of the results.
    s.search.activateOnlineRow(2);
    // In selection mode, taps on rows 2 and 0 toggle their selection and play nothing.
    s.search.activateOnlineRow(0);
    QVERIFY(s.services.onlinePlays.isEmpty());
    // Adding ends selection mode and clears the selection. The songs are stored in result order,
    // row 0 before row 2, whatever order they were tapped in.
    s.search.addOnlineSelectionToPlaylist(playlist.id());
    // The stored playlist is read back from the service, because the local value was taken before
    // any songs were added.
    const Playlist stored = *std::find(s.services.playlists->playlists().cbegin(),
                                       s.services.playlists->playlists().cend(), playlist);
    QCOMPARE(stored.onlineSongs().size(), 2);
    QCOMPARE(stored.onlineSongs().at(0).name(), u"晴天"_s);
    QCOMPARE(stored.onlineSongs().at(1).name(), u"不能说的秘密"_s);
    QVERIFY(!s.search.isMultiSelectMode());
    QVERIFY(!s.search.hasOnlineSelection());
}

QTEST_GUILESS_MAIN(TestSearchViewModel)
#include "tst_searchviewmodel.moc"
