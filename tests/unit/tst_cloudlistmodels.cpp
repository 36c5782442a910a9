#include "support/ModelChanges.h"

#include "models/WebDAVPreset.h"
#include "platform/images/RemoteImageProvider.h"
#include "viewmodels/cloud/CloudSongListModel.h"
#include "viewmodels/cloud/ServerListModel.h"
#include "viewmodels/cloud/WebDAVPresetListModel.h"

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
    return Song(Song::storedSource(id, u"album"_s), id, title, u"歌手"_s, u"专辑"_s, u"album"_s, 125.0, 1);
}

QList<Song> songs(const QStringList &entries)
{
    QList<Song> result;
    for (const QString &entry : entries)
        result << song(entry);
    return result;
}

// "2" is the server with id 2, disconnected and without songs; "2+" the same server connected.
ServerListModel::Row server(const QString &entry)
{
    const bool connected = entry.endsWith(u'+');
    const QString id = connected ? entry.chopped(1) : entry;
    return {id, u"服务器 "_s + id, u"https://nas.lan/"_s + id, true, connected, connected ? 12 : 0, 5005};
}

QList<ServerListModel::Row> servers(const QStringList &entries)
{
    QList<ServerListModel::Row> result;
    for (const QString &entry : entries)
        result << server(entry);
    return result;
}

// The model's role names, and that each of `names` is one of them.
bool hasRoles(const QAbstractItemModel &model, const QList<QByteArray> &names)
{
    const QList<QByteArray> roles = model.roleNames().values();
    return std::all_of(names.begin(), names.end(), [&roles](const QByteArray &name) { return roles.contains(name); });
}

QVariant data(const QAbstractItemModel &model, int row, const QByteArray &roleName)
{
    return model.index(row, 0).data(model.roleNames().key(roleName));
}

} // namespace

// The cloud screens' lists: the songs of a source, the saved servers and the WebDAV presets. A new
// list from the owner touches only the rows it changes, so a row's menu or the scroll position
// survives a rescan, a search or a server connecting.
class TestCloudListModels : public QObject
{
    Q_OBJECT

private slots:
    void songChangesTouchOnlyTheirRows_data();
    void songChangesTouchOnlyTheirRows();
    void songRowsHandTheNewestRecord();
    void songRowsShowTheCoverOnlyThroughTheProvider_data();
    void songRowsShowTheCoverOnlyThroughTheProvider();
    void serverChangesTouchOnlyTheirRows_data();
    void serverChangesTouchOnlyTheirRows();
    void presetsListedInOrder();
};

void TestCloudListModels::songChangesTouchOnlyTheirRows_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<QStringList>("changes");

    const QStringList abcd{u"a"_s, u"b"_s, u"c"_s, u"d"_s};
    QTest::addRow("the same songs again") << abcd << abcd << QStringList();
    QTest::addRow("a rescan finds a new song") << QStringList{u"a"_s, u"b"_s, u"c"_s} << abcd
                                               << QStringList{u"inserted 3"_s};
    QTest::addRow("a song left the server") << abcd << QStringList{u"a"_s, u"c"_s, u"d"_s}
                                            << QStringList{u"removed 1"_s};
    QTest::addRow("a song retagged") << abcd << QStringList{u"a"_s, u"b"_s, u"c=雨"_s, u"d"_s}
                                     << QStringList{u"changed 2"_s};
    QTest::addRow("the search cleared") << QStringList{u"a"_s} << abcd << QStringList{u"inserted 1-3"_s};
    QTest::addRow("another source") << QStringList{u"a"_s, u"b"_s} << QStringList{u"x"_s, u"y"_s, u"z"_s}
                                    << QStringList{u"removed 0-1"_s, u"inserted 0-2"_s};
    QTest::addRow("from nothing") << QStringList() << abcd << QStringList{u"inserted 0-3"_s};
}

void TestCloudListModels::songChangesTouchOnlyTheirRows()
{
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    QFETCH(QStringList, changes);

    CloudSongListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setSongs(songs(before));
    ModelChanges announced(model);
    QSignalSpy count(&model, &CloudSongListModel::countChanged);

    model.setSongs(songs(after));
    QCOMPARE(announced.take(), changes);
    QCOMPARE(count.count(), before.size() == after.size() ? 0 : 1);
    QCOMPARE(model.property("count").toInt(), after.size());
    QStringList titles;
    for (int row = 0; row < model.rowCount(); ++row)
        titles << data(model, row, "title").toString();
    QStringList expected;
    for (const Song &entry : songs(after))
        expected << entry.title();
    QCOMPARE(titles, expected);
}

void TestCloudListModels::songRowsHandTheNewestRecord()
{
    CloudSongListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QVERIFY(hasRoles(model, {"songId", "title", "artist", "album", "song", "durationText", "artworkSource"}));
    Song first = song(u"a"_s);
    model.setSongs({first, song(u"b"_s)});
    QCOMPARE(data(model, 0, "songId").toString(), u"a"_s);
    QCOMPARE(data(model, 0, "artist").toString(), u"歌手"_s);
    QCOMPARE(data(model, 0, "album").toString(), u"专辑"_s);
    QCOMPARE(data(model, 0, "durationText").toString(), u"2:05"_s);

    // The row looks the same, so nothing is redrawn; a tap still plays the record as it is now.
    ModelChanges announced(model);
    const Song renumbered(first.source(), u"a"_s, first.title(), first.artist(), first.album(), u"album-2"_s, first.duration(), 7);
    model.setSongs({renumbered, song(u"b"_s)});
    QCOMPARE(announced.take(), QStringList());
    QCOMPARE(model.songs().first().trackNumber(), 7);
    QCOMPARE(data(model, 0, "song").value<Song>().albumId(), u"album-2"_s);

    // A new address is a new record for the row's menu.
    first.setAssetURL(QUrl(u"https://nas.lan/a.flac"_s));
    model.setSongs({first, song(u"b"_s)});
    QCOMPARE(announced.take(), QStringList{u"changed 0"_s});
    QCOMPARE(data(model, 0, "song").value<Song>().assetURL(), first.assetURL());
}

void TestCloudListModels::songRowsShowTheCoverOnlyThroughTheProvider_data()
{
    QTest::addColumn<std::optional<QUrl>>("cover");
    QTest::addRow("a server's signed cover address")
        << std::optional(QUrl(u"https://nas.lan/rest/getCoverArt.view?id=al-1&u=me&t=0123abcd&s=f00d"_s));
    QTest::addRow("a plain web address") << std::optional(QUrl(u"http://nas.lan/covers/1.jpg"_s));
    QTest::addRow("no cover") << std::optional<QUrl>();
}

// A row's source names the cover by a key the remote provider resolves; the address itself, with
// its token, never reaches QML.
void TestCloudListModels::songRowsShowTheCoverOnlyThroughTheProvider()
{
    QFETCH(std::optional<QUrl>, cover);

    CloudSongListModel model;
    Song entry = song(u"navidrome_1_a"_s);
    entry.setArtworkURL(cover);
    model.setSongs({entry, song(u"b"_s)});

    const QUrl source = data(model, 0, "artworkSource").toUrl();
    QVERIFY(data(model, 1, "artworkSource").toUrl().isEmpty());
    if (!cover) {
        QVERIFY2(source.isEmpty(), qPrintable(source.toString()));
        return;
    }
    QCOMPARE(source.scheme(), u"image"_s);
    QCOMPARE(source.host(), QString::fromLatin1(RemoteImageProvider::providerId));
    QVERIFY2(!source.toString().contains(u"nas.lan"_s), qPrintable(source.toString()));
    QCOMPARE(RemoteImageProvider::addressFor(source.path().mid(1)), cover);
}

void TestCloudListModels::serverChangesTouchOnlyTheirRows_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<QStringList>("changes");

    const QStringList three{u"1"_s, u"2"_s, u"3"_s};
    QTest::addRow("the same servers again") << three << three << QStringList();
    QTest::addRow("a server connects") << three << QStringList{u"1"_s, u"2+"_s, u"3"_s}
                                       << QStringList{u"changed 1"_s};
    QTest::addRow("a server saved") << three << QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s}
                                    << QStringList{u"inserted 3"_s};
    QTest::addRow("a server deleted") << three << QStringList{u"2"_s, u"3"_s} << QStringList{u"removed 0"_s};
    QTest::addRow("the last server deleted") << QStringList{u"1+"_s} << QStringList() << QStringList{u"removed 0"_s};
}

void TestCloudListModels::serverChangesTouchOnlyTheirRows()
{
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    QFETCH(QStringList, changes);

    ServerListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QVERIFY(hasRoles(model, {"serverId", "name", "serverUrl", "isEnabled", "isConnected", "songCount", "port"}));
    model.setRows(servers(before));
    ModelChanges announced(model);
    QSignalSpy count(&model, &ServerListModel::countChanged);

    model.setRows(servers(after));
    QCOMPARE(announced.take(), changes);
    QCOMPARE(count.count(), before.size() == after.size() ? 0 : 1);
    QCOMPARE(model.rows(), servers(after));
    for (int row = 0; row < model.rowCount(); ++row) {
        const ServerListModel::Row expected = servers(after).at(row);
        QCOMPARE(data(model, row, "serverId").toString(), expected.id);
        QCOMPARE(data(model, row, "name").toString(), expected.name);
        QCOMPARE(data(model, row, "serverUrl").toString(), expected.serverURL);
        QCOMPARE(data(model, row, "isConnected").toBool(), expected.isConnected);
        QCOMPARE(data(model, row, "songCount").toInt(), expected.songCount);
        QCOMPARE(data(model, row, "port").toInt(), expected.port);
    }
}

void TestCloudListModels::presetsListedInOrder()
{
    WebDAVPresetListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QVERIFY(hasRoles(model, {"name", "presetDescription", "symbolName"}));
    const QList<WebDAVPreset> &presets = WebDAVPreset::presets();
    QCOMPARE(model.rowCount(), 7);
    for (int row = 0; row < model.rowCount(); ++row) {
        QCOMPARE(data(model, row, "name").toString(), presets.at(row).name);
        QCOMPARE(data(model, row, "presetDescription").toString(), presets.at(row).description);
        QCOMPARE(data(model, row, "symbolName").toString(), presets.at(row).icon);
        QVERIFY(!presets.at(row).name.isEmpty());
        QVERIFY(!presets.at(row).icon.isEmpty());
    }
}

QTEST_GUILESS_MAIN(TestCloudListModels)
#include "tst_cloudlistmodels.moc"
