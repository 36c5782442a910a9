/*
 * Tests PlaylistDetailViewModel against a real PlaylistService kept in a temporary defaults store,
 * with its own MultiSelectManager and plain lambdas in place of the rest of the program. Each test
 * creates playlists through the service, points the view model at one with setPlaylistId, and then
 * either reads what the screen shows (content state, rows, title, messages) or calls its actions
 * and checks the stored playlist, the selection and the recorded play requests. The fixture's
 * lambdas read its known songs and loading flag each time they are called, and tests set both
 * before setPlaylistId so the first resolution already sees them.
 */
#include "support/TestHome.h"

#include "models/OnlineSong.h"
#include "models/Song.h"
#include "platform/DefaultsStore.h"
#include "services/library/MultiSelectManager.h"
#include "services/library/PlaylistService.h"
#include "services/library/SongSource.h"
#include "viewmodels/common/OnlineSongRowsModel.h"
#include "viewmodels/playlists/PlaylistDetailViewModel.h"
#include "viewmodels/common/SongRowsModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Leaves the playlist service's own song source empty; the detail screen's rows are resolved from
// the fixture's known list, which the view model reads through its own lambda.
class NoSongs : public SongSource
{
public:
    QList<Song> songs() const override { return {}; }
};

// Only the id and the title vary between tests; every other field of the stored song is fixed
// filler.
Song song(const QString &id, const QString &title)
{
    return Song(Song::storedSource(id, u"a"_s), id, title, u"歌手"_s, u"专辑"_s, u"a"_s, 200, 0, QDateTime::currentDateTimeUtc());
}

// Online songs differ here only by id, platform and name; several tests below keep two songs with
// one id on different platforms apart.
OnlineSong onlineSong(const QString &id, MusicPlatform platform, const QString &name = u"晴天"_s)
{
    return OnlineSong(id, name, u"周杰伦"_s, QString(), platform);
}

// The detail screen's model on fresh stores: a playlists store in a temporary home, a selection
// of its own, the songs every source knows (settable), and the plays it asks for, recorded.
struct Fixture
{
    // Members are built in declaration order, so the store, the service and the selection exist
    // before detail is made from them. The lambdas capture this and read known and loading at each
    // call, so tests may change those fields after construction. Each local play request is
    // recorded as the first song's id with the ids of its queue, and each online play as the songs
    // themselves.
    Fixture()
        : defaults(home.openDefaults()),
          playlists(*defaults, noSongs),
          detail(PlaylistDetailViewModel::Services{
              playlists, selection, [this] { return known; }, [this] { return loading; },
              [this](const Song &first, const QList<Song> &queue) { played.append({first.id(), ids(queue)}); },
              [this](const OnlineSong &first, const QList<OnlineSong> &queue) {
                  playedOnline.append({first, queue});
              }})
    {
    }

    // Keeps the songs' order, so recorded queues compare as plain string lists.
    static QStringList ids(const QList<Song> &songs)
    {
        QStringList result;
        for (const Song &each : songs)
            result << each.id();
        return result;
    }

    // createPlaylist hands back a copy; the song ids set on it reach the store only through
    // updatePlaylist. Callers use the returned copy for its id, not as the current stored state.
    Playlist local(const QString &name, const QStringList &songIds)
    {
        Playlist created = playlists.createPlaylist(name);
        created.setSongIds(songIds);
        playlists.updatePlaylist(created);
        return created;
    }

    // Online songs go in through addOnlineSongs, so no updatePlaylist is needed here.
    Playlist online(const QString &name, const QList<OnlineSong> &songs)
    {
        Playlist created = playlists.createPlaylist(name, QString(), PlaylistType::online);
        playlists.addOnlineSongs(songs, created);
        return created;
    }

    // Searches the service's current list, so the result reflects every change made since; nullopt
    // once the playlist has been deleted. Tests dereference it only while the playlist still
    // exists.
    std::optional<Playlist> stored(const QString &id) const
    {
        for (const Playlist &playlist : playlists.playlists())
            if (playlist.id() == id)
                return playlist;
        return std::nullopt;
    }

    // Declared first, so the temporary home exists before the defaults store opens in it and
    // outlives everything that uses it.
    TestHome home;
    std::unique_ptr<DefaultsStore> defaults;
    NoSongs noSongs;
    PlaylistService playlists;
    MultiSelectManager selection;
    QList<Song> known;
    bool loading = false;
    QList<std::pair<QString, QStringList>> played;
    QList<std::pair<OnlineSong, QList<OnlineSong>>> playedOnline;
    // Declared last, so it is built after the services it is given and destroyed before them.
    PlaylistDetailViewModel detail;
};

} // namespace

class TestPlaylistDetailViewModel : public QObject
{
    Q_OBJECT

private slots:
    void resolvesIdsAgainstEverySource_data();
    void resolvesIdsAgainstEverySource();
    void followsTheStoredPlaylist();
    void selectAllComparesMembership();
    void removingSelectedOnlineSongsKeepsOtherPlatforms();
    void removingSelectedLocalSongsEndsSelection();
    void tapsPlayOrSelect();
};

// Each row gives the playlist's song ids, the loading flag the sources report, the expected
// content state and the row titles in order. An id missing from the known songs still makes a row,
// titled with the placeholder for songs no longer available. With nothing resolved, the loading
// flag picks Loading over List; an empty playlist is Empty even while the sources load.
void TestPlaylistDetailViewModel::resolvesIdsAgainstEverySource_data()
{
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<bool>("loading");
    QTest::addColumn<int>("content");
    QTest::addColumn<QStringList>("titles");

    using Content = PlaylistDetailViewModel::Content;
    QTest::addRow("library, WebDAV and Navidrome songs")
        << QStringList{u"lib"_s, u"webdav_1"_s, u"navidrome_s_9"_s} << false << int(Content::List)
        << QStringList{u"本地"_s, u"云端"_s, u"服务器"_s};
    QTest::addRow("an id twice gives two rows") << QStringList{u"lib"_s, u"lib"_s} << false << int(Content::List)
                                               << QStringList{u"本地"_s, u"本地"_s};
    QTest::addRow("unknown ids are missing rows, not a spinner")
        << QStringList{u"gone"_s, u"lib"_s} << false << int(Content::List)
        << QStringList{u"歌曲已不可用"_s, u"本地"_s};
    QTest::addRow("nothing resolves while the sources load") << QStringList{u"gone"_s} << true << int(Content::Loading)
                                                             << QStringList{u"歌曲已不可用"_s};
    QTest::addRow("nothing resolves once they have loaded") << QStringList{u"gone"_s} << false << int(Content::List)
                                                            << QStringList{u"歌曲已不可用"_s};
    QTest::addRow("the first source with an id wins") << QStringList{u"dup"_s} << false << int(Content::List)
                                                      << QStringList{u"先来的"_s};
    QTest::addRow("no ids") << QStringList{} << true << int(Content::Empty) << QStringList{};
}

void TestPlaylistDetailViewModel::resolvesIdsAgainstEverySource()
{
    QFETCH(QStringList, ids);
    QFETCH(bool, loading);
    QFETCH(int, content);
    QFETCH(QStringList, titles);

    Fixture fixture;
    // Attached before anything changes, so every reset or row change the later steps cause is
    // checked against the item-model rules and reported as a test failure.
    QAbstractItemModelTester tester(fixture.detail.songs(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    // "dup" appears twice with different titles and the matching row expects the earlier one, so
    // resolution keeps the first song of the known list with a given id.
    fixture.known = {song(u"lib"_s, u"本地"_s), song(u"dup"_s, u"先来的"_s), song(u"webdav_1"_s, u"云端"_s),
                     song(u"dup"_s, u"后来的"_s), song(u"navidrome_s_9"_s, u"服务器"_s)};
    fixture.loading = loading;
    const Playlist playlist = fixture.local(u"歌单"_s, ids);
    fixture.detail.setPlaylistId(playlist.id());

    QCOMPARE(int(fixture.detail.content()), content);
    QStringList shown;
    for (int row = 0; row < fixture.detail.songs()->rowCount(); ++row)
        shown << fixture.detail.songs()->index(row).data(SongRowsModel::TitleRole).toString();
    QCOMPARE(shown, titles);
    // The select switch is offered exactly in the List state; Loading and Empty hide it.
    QCOMPARE(fixture.detail.showsSelectSwitch(), content == int(PlaylistDetailViewModel::Content::List));
}

// The screen keeps following the stored playlist by its id: a rename (spaces kept), a song added
// through the service and a row removed through the screen all take effect without another
// setPlaylistId.
void TestPlaylistDetailViewModel::followsTheStoredPlaylist()
{
    Fixture fixture;
    fixture.known = {song(u"a"_s, u"一"_s), song(u"b"_s, u"二"_s)};
    const Playlist playlist = fixture.local(u"旧名"_s, {u"a"_s});
    fixture.detail.setPlaylistId(playlist.id());
    QCOMPARE(fixture.detail.title(), u"旧名"_s);
    // A playlist without cover data gets the menu text for adding a cover.
    QCOMPARE(fixture.detail.coverMenuText(), u"添加封面"_s);

    fixture.playlists.renamePlaylist(playlist, u"  新名  "_s);
    QCOMPARE(fixture.detail.title(), u"  新名  "_s);
    // Passes the current stored record, taken after the rename, rather than the one local
    // returned.
    fixture.playlists.addSong(fixture.known.at(1), *fixture.stored(playlist.id()));
    QCOMPARE(fixture.detail.songs()->count(), 2);
    // removeRow(0) takes "a" out of the stored song ids, leaving only "b".
    fixture.detail.removeRow(0);
    QCOMPARE(fixture.stored(playlist.id())->songIds(), QStringList{u"b"_s});

    // Once the playlist is deleted the screen shows NotFound with a fallback title and no delete
    // message, and neither playAll nor deleteSelectedSongs does anything: no play is recorded.
    fixture.playlists.deletePlaylist(playlist);
    QCOMPARE(fixture.detail.content(), PlaylistDetailViewModel::Content::NotFound);
    QCOMPARE(fixture.detail.title(), u"歌单"_s);
    QCOMPARE(fixture.detail.deleteMessage(), QString());
    fixture.detail.playAll();
    fixture.detail.deleteSelectedSongs();
    QVERIFY(fixture.played.isEmpty());
}

// isAllSelected checks that every row's id is in the selection, not merely that the counts match.
void TestPlaylistDetailViewModel::selectAllComparesMembership()
{
    Fixture fixture;
    fixture.known = {song(u"a"_s, u"一"_s), song(u"b"_s, u"二"_s)};
    const Playlist playlist = fixture.local(u"歌单"_s, {u"a"_s, u"b"_s});
    fixture.detail.setPlaylistId(playlist.id());
    fixture.selection.enterMultiSelectMode();

    // As many ids as rows, but one of them from another list: not everything here is selected.
    fixture.selection.selectAllLocalSongs({u"a"_s, u"elsewhere"_s});
    QVERIFY(!fixture.detail.isAllSelected());
    // The message counts the whole local selection, two ids here, the one from another list
    // included.
    QCOMPARE(fixture.detail.deleteMessage(), u"确定从歌单移除 2 首歌曲吗？"_s);

    // With not every row selected, toggleSelectAll replaces the selection with exactly the rows'
    // ids: "elsewhere" is dropped and the row model reports the rows as selected.
    fixture.detail.toggleSelectAll();
    QVERIFY(fixture.detail.isAllSelected());
    QCOMPARE(fixture.selection.selectedLocalSongIds(), (QSet<QString>{u"a"_s, u"b"_s}));
    QVERIFY(fixture.detail.songs()->index(1).data(SongRowsModel::SelectedRole).toBool());

    // With every row selected, toggleSelectAll clears both the local and the online selection,
    // even an online song picked in between, and multi-select mode stays on.
    fixture.selection.toggleOnlineSong(onlineSong(u"1"_s, MusicPlatform::qq));
    fixture.detail.toggleSelectAll();
    QVERIFY(fixture.selection.selectedLocalSongIds().isEmpty());
    QVERIFY(fixture.selection.selectedOnlineSongs().isEmpty());
    QVERIFY(fixture.selection.isMultiSelectMode());
}

void TestPlaylistDetailViewModel::removingSelectedOnlineSongsKeepsOtherPlatforms()
{
    // Two entries share id "1" on different platforms; deleting the selected first row removes
    // only the entry of its own platform, ends multi-select mode, and the other entry becomes the
    // first row.
    Fixture fixture;
    const OnlineSong neteaseOne = onlineSong(u"1"_s, MusicPlatform::netease, u"网易的"_s);
    const OnlineSong qqOne = onlineSong(u"1"_s, MusicPlatform::qq, u"QQ 的"_s);
    const OnlineSong kuwoTwo = onlineSong(u"2"_s, MusicPlatform::kuwo);
    const Playlist playlist = fixture.online(u"在线"_s, {neteaseOne, qqOne, kuwoTwo});
    fixture.detail.setPlaylistId(playlist.id());
    QCOMPARE(fixture.detail.onlineSongs()->count(), 3);
    // The online playlist shows the hint about adding songs from online search even though it has
    // rows.
    QCOMPARE(fixture.detail.emptyDescription(), u"从在线搜索添加歌曲到此歌单"_s);

    // Here toggleMultiSelectMode enters the mode, and toggleSelection takes a row index.
    fixture.detail.toggleMultiSelectMode();
    fixture.detail.toggleSelection(0);
    QCOMPARE(fixture.detail.selectedCount(), 1);
    fixture.detail.deleteSelectedSongs();

    QCOMPARE(fixture.stored(playlist.id())->onlineSongs(), (QList<OnlineSong>{qqOne, kuwoTwo}));
    QVERIFY(!fixture.selection.isMultiSelectMode());
    QCOMPARE(fixture.detail.onlineSongs()->index(0).data(OnlineSongRowsModel::NameRole).toString(), u"QQ 的"_s);
}

void TestPlaylistDetailViewModel::removingSelectedLocalSongsEndsSelection()
{
    // Rows are a, b, c and the missing "gone". Three ids from elsewhere plus rows 1 ("b") and 3
    // ("gone") make five selected, so the message says five; deleting removes only the ids this
    // playlist holds, leaving a and c, then clears the selection and leaves multi-select mode.
    Fixture fixture;
    fixture.known = {song(u"a"_s, u"一"_s), song(u"b"_s, u"二"_s), song(u"c"_s, u"三"_s)};
    const Playlist playlist = fixture.local(u"歌单"_s, {u"a"_s, u"b"_s, u"c"_s, u"gone"_s});
    fixture.detail.setPlaylistId(playlist.id());
    fixture.selection.enterMultiSelectMode();
    fixture.selection.selectAllLocalSongs({u"x"_s, u"y"_s, u"z"_s});
    fixture.detail.toggleSelection(1);
    fixture.detail.toggleSelection(3); // the missing row can be removed too
    QCOMPARE(fixture.detail.deleteMessage(), u"确定从歌单移除 5 首歌曲吗？"_s);

    fixture.detail.deleteSelectedSongs();

    QCOMPARE(fixture.stored(playlist.id())->songIds(), (QStringList{u"a"_s, u"c"_s}));
    QVERIFY(!fixture.selection.isMultiSelectMode());
    QCOMPARE(fixture.selection.selectedLocalCount(), 0);
}

void TestPlaylistDetailViewModel::tapsPlayOrSelect()
{
    // Rows are "gone", "b", "a". The queue holds only resolved songs in row order, b then a:
    // activating row 2 plays "a" with that queue, playAll plays its first song "b" with the same
    // queue, and the missing row 0 records nothing.
    Fixture fixture;
    fixture.known = {song(u"a"_s, u"一"_s), song(u"b"_s, u"二"_s)};
    const Playlist playlist = fixture.local(u"歌单"_s, {u"gone"_s, u"b"_s, u"a"_s});
    fixture.detail.setPlaylistId(playlist.id());

    fixture.detail.activate(0); // a missing song plays nothing
    fixture.detail.activate(2);
    fixture.detail.playAll();
    using Play = std::pair<QString, QStringList>;
    QCOMPARE(fixture.played, (QList<Play>{{u"a"_s, {u"b"_s, u"a"_s}}, {u"b"_s, {u"b"_s, u"a"_s}}}));

    // In multi-select mode activating a row selects its song instead of playing it: no third play
    // is recorded.
    fixture.detail.toggleMultiSelectMode();
    fixture.detail.activate(2);
    QCOMPARE(fixture.played.size(), 2);
    QCOMPARE(fixture.selection.selectedLocalSongIds(), QSet<QString>{u"a"_s});

    const OnlineSong first = onlineSong(u"1"_s, MusicPlatform::netease);
    const OnlineSong second = onlineSong(u"1"_s, MusicPlatform::kuwo);
    const Playlist online = fixture.online(u"在线"_s, {first, second});
    // Toggling again leaves multi-select mode, so the online row below is played rather than
    // selected.
    fixture.detail.toggleMultiSelectMode();
    fixture.detail.setPlaylistId(online.id());
    // Activating an online row plays that entry with the whole online list as its queue; the two
    // entries differ only by platform, and the one recorded first is the second entry.
    fixture.detail.activate(1);
    QCOMPARE(fixture.playedOnline.size(), 1);
    QCOMPARE(fixture.playedOnline.constFirst().first, second);
    QCOMPARE(fixture.playedOnline.constFirst().second, (QList<OnlineSong>{first, second}));
}

QTEST_MAIN(TestPlaylistDetailViewModel)
#include "tst_playlistdetailviewmodel.moc"
