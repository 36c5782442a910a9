/*
 * Unit tests of MultiSelectManager's local and online song selections, its multi-select mode and
 * the change signals it emits. Each test builds a fresh manager and attaches an Announcements
 * recorder after any setup, so only the calls under test are counted. It then checks the selected
 * sets, their counts and membership queries, and the order and number of announcements. The last
 * test reads both sets through QMetaProperty, the way QML sees them.
 */
#include "services/library/MultiSelectManager.h"

#include <QMetaProperty>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// The artist is fixed and only id, platform and name vary, so the tests can show that a different
// name does not make a different song.
OnlineSong onlineSong(const QString &id, MusicPlatform platform, const QString &name = u"晴天"_s)
{
    return OnlineSong(id, name, u"周杰伦"_s, QString(), platform);
}

// Records which of the three properties announced a change, in order.
class Announcements : public QObject
{
public:
    // The recorder is the context object of each connection, so the connections end with it; build
    // it after setup calls so those calls are not recorded.
    explicit Announcements(MultiSelectManager &manager)
    {
        connect(&manager, &MultiSelectManager::isMultiSelectModeChanged, this, [this] { names << u"mode"_s; });
        connect(&manager, &MultiSelectManager::selectedLocalSongIdsChanged, this, [this] { names << u"local"_s; });
        connect(&manager, &MultiSelectManager::selectedOnlineSongsChanged, this, [this] { names << u"online"_s; });
    }
    QStringList names;
};

} // namespace

class TestMultiSelectManager : public QObject
{
    Q_OBJECT

private slots:
    void localSelections_data();
    void localSelections();
    void onlineSelectionsFollowIdAndPlatform();
    void modeAndClearingAnnounceEachSetOnce();
    void selectionsArePublishedToQml();
};

void TestMultiSelectManager::localSelections_data()
{
    QTest::addColumn<QStringList>("before");
    // A callable column lets each row run any sequence of manager calls as its operation.
    QTest::addColumn<std::function<void(MultiSelectManager &)>>("operation");
    QTest::addColumn<QStringList>("selected");
    QTest::addColumn<int>("announcements");

    using Operation = std::function<void(MultiSelectManager &)>;
    QTest::addRow("toggle selects") << QStringList{} << Operation([](auto &m) { m.toggleLocalSong(u"a"_s); })
                                    << QStringList{u"a"_s} << 1;
    // The first toggle adds "a" and the second removes it, leaving the "b" from setup; each toggle
    // announces once, giving 2.
    QTest::addRow("toggle twice restores") << QStringList{u"b"_s} << Operation([](auto &m) {
        m.toggleLocalSong(u"a"_s);
        m.toggleLocalSong(u"a"_s);
    }) << QStringList{u"b"_s} << 2;
    // Three ids with "a" twice give a set of two, still with a single announcement.
    QTest::addRow("select all counts duplicates once")
        << QStringList{} << Operation([](auto &m) { m.selectAllLocalSongs({u"a"_s, u"a"_s, u"b"_s}); })
        << QStringList{u"a"_s, u"b"_s} << 1;
    QTest::addRow("select all replaces the selection")
        << QStringList{u"c"_s} << Operation([](auto &m) { m.selectAllLocalSongs({u"a"_s, u"b"_s}); })
        << QStringList{u"a"_s, u"b"_s} << 1;
    // An empty list clears the earlier "c" and still announces once.
    QTest::addRow("select all of nothing empties")
        << QStringList{u"c"_s} << Operation([](auto &m) { m.selectAllLocalSongs({}); }) << QStringList{} << 1;
    // The manager is never put in multi-select mode here, yet toggling "c" removes it.
    QTest::addRow("selections work outside the mode too")
        << QStringList{u"c"_s} << Operation([](auto &m) { m.toggleLocalSong(u"c"_s); }) << QStringList{} << 1;
}

void TestMultiSelectManager::localSelections()
{
    QFETCH(QStringList, before);
    QFETCH(std::function<void(MultiSelectManager &)>, operation);
    QFETCH(QStringList, selected);
    MultiSelectManager manager;
    // Seeding through selectAllLocalSongs happens before the recorder exists, so its announcement
    // is not counted.
    manager.selectAllLocalSongs(before);
    Announcements announced(manager);

    operation(manager);

    // The set's order is not fixed, so the ids are sorted to match the sorted expected lists.
    QStringList ids = manager.selectedLocalSongIds().values();
    ids.sort();
    QCOMPARE(ids, selected);
    QCOMPARE(manager.selectedLocalCount(), selected.size());
    for (const QString &id : selected)
        QVERIFY(manager.isLocalSongSelected(id));
    // No row uses "zz", so this checks that an unknown id reads as unselected.
    QVERIFY(!manager.isLocalSongSelected(u"zz"_s));
    // Each toggle or select-all is one announcement of the id set, and nothing else.
    for (const QString &name : announced.names)
        QCOMPARE(name, u"local"_s);
    QTEST(int(announced.names.size()), "announcements");
    // No operation may switch the mode on.
    QVERIFY(!manager.isMultiSelectMode());
}

void TestMultiSelectManager::onlineSelectionsFollowIdAndPlatform()
{
    MultiSelectManager manager;
    Announcements announced(manager);

    // The same id on two platforms counts as two songs.
    manager.toggleOnlineSong(onlineSong(u"1"_s, MusicPlatform::netease));
    manager.toggleOnlineSong(onlineSong(u"1"_s, MusicPlatform::kuwo));
    QCOMPARE(manager.selectedOnlineCount(), 2);

    // Another name with the same id and platform is the same song: the toggle takes it out.
    manager.toggleOnlineSong(onlineSong(u"1"_s, MusicPlatform::netease, u"别的名字"_s));
    QCOMPARE(manager.selectedOnlineCount(), 1);
    QVERIFY(manager.isOnlineSongSelected(onlineSong(u"1"_s, MusicPlatform::kuwo, u"x"_s)));
    QVERIFY(!manager.isOnlineSongSelected(onlineSong(u"1"_s, MusicPlatform::netease)));

    // The first two entries share id "2" and platform qq, so they collapse; the resulting set of
    // two replaces the kuwo song.
    manager.selectAllOnlineSongs({onlineSong(u"2"_s, MusicPlatform::qq), onlineSong(u"2"_s, MusicPlatform::qq, u"y"_s),
                                  onlineSong(u"3"_s, MusicPlatform::qq)});
    QCOMPARE(manager.selectedOnlineCount(), 2);
    QVERIFY(!manager.isOnlineSongSelected(onlineSong(u"1"_s, MusicPlatform::kuwo)));
    // Three toggles and one select-all give four online announcements and nothing else.
    QCOMPARE(announced.names, QStringList(4, u"online"_s));
}

void TestMultiSelectManager::modeAndClearingAnnounceEachSetOnce()
{
    MultiSelectManager manager;
    Announcements announced(manager);

    // Even an already empty selection announces both sets when cleared, local before online.
    manager.clearSelection();
    QCOMPARE(announced.names, (QStringList{u"local"_s, u"online"_s}));

    manager.toggleLocalSong(u"a"_s);
    manager.toggleOnlineSong(onlineSong(u"1"_s, MusicPlatform::qq));
    // Setup announcements are dropped so only entering the mode and clearing are compared.
    announced.names.clear();
    manager.enterMultiSelectMode();
    QVERIFY(manager.isMultiSelectMode());
    QCOMPARE(manager.selectedLocalCount(), 1);
    QCOMPARE(manager.selectedOnlineCount(), 1);
    manager.clearSelection();
    // Entering the mode kept the earlier selections, and clearing leaves the mode on.
    QVERIFY(manager.isMultiSelectMode());
    QCOMPARE(manager.selectedLocalCount() + manager.selectedOnlineCount(), 0);
    QCOMPARE(announced.names, (QStringList{u"mode"_s, u"local"_s, u"online"_s}));

    manager.toggleLocalSong(u"a"_s);
    announced.names.clear();
    // Leaving the mode also empties both sets, announcing mode, local, then online.
    manager.exitMultiSelectMode();
    QVERIFY(!manager.isMultiSelectMode());
    QCOMPARE(manager.selectedLocalCount(), 0);
    QCOMPARE(announced.names, (QStringList{u"mode"_s, u"local"_s, u"online"_s}));

    // A direct write announces even an equal value.
    announced.names.clear();
    // The mode is already false here.
    manager.setMultiSelectMode(false);
    QCOMPARE(announced.names, QStringList{u"mode"_s});
}

// QML sees the selections through the meta-object only: each set must be a property that
// announces itself with the set's own change signal.
void TestMultiSelectManager::selectionsArePublishedToQml()
{
    MultiSelectManager manager;
    const QMetaObject *meta = manager.metaObject();
    // An unknown name gives index -1 and an invalid property, which the isValid checks below would
    // catch.
    const QMetaProperty local = meta->property(meta->indexOfProperty("selectedLocalSongIds"));
    const QMetaProperty online = meta->property(meta->indexOfProperty("selectedOnlineSongs"));
    QVERIFY(local.isValid());
    QVERIFY(online.isValid());
    QCOMPARE(local.notifySignal(), QMetaMethod::fromSignal(&MultiSelectManager::selectedLocalSongIdsChanged));
    QCOMPARE(online.notifySignal(), QMetaMethod::fromSignal(&MultiSelectManager::selectedOnlineSongsChanged));

    // The duplicate "b" collapses, so the property reads back two ids.
    manager.selectAllLocalSongs({u"b"_s, u"a"_s, u"b"_s});
    manager.toggleOnlineSong(onlineSong(u"1"_s, MusicPlatform::kuwo));
    QStringList ids = local.read(&manager).toStringList();
    ids.sort();
    QCOMPARE(ids, (QStringList{u"a"_s, u"b"_s}));
    const QVariantList songs = online.read(&manager).toList();
    QCOMPARE(songs.size(), 1);
    QCOMPARE(songs.first().value<OnlineSong>(), onlineSong(u"1"_s, MusicPlatform::kuwo));

    // Leaving the mode empties what both properties read.
    manager.exitMultiSelectMode();
    QVERIFY(local.read(&manager).toStringList().isEmpty());
    QVERIFY(online.read(&manager).toList().isEmpty());
}

QTEST_GUILESS_MAIN(TestMultiSelectManager)
#include "tst_multiselectmanager.moc"
