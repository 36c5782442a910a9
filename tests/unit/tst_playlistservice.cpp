/*
 * Tests PlaylistService, which keeps every playlist as one compact JSON array under the
 * "playlists" key of a DefaultsStore. The fixture opens a temporary home and starts services on
 * the same store as after a restart, with a clock that moves one second on each reading so any new
 * updatedAt can be told from the old. The tests cover the two favourites supplied at start, stored
 * values that cannot be read, recovery from the last good copy of the settings file, which
 * operations announce playlistsChanged, move updatedAt and save, and the rules for adding,
 * removing, favouring, resolving songs and making cover pictures. storedForm must give the very
 * bytes the service writes, since several tests compare them exactly.
 */
#include "platform/DefaultsFileReader.h"
#include "platform/DefaultsStore.h"
#include "platform/UserNotices.h"
#include "platform/images/EncodedImage.h"
#include "services/library/PlaylistCover.h"
#include "services/library/PlaylistService.h"
#include "support/TestHome.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

// The defaults key that holds the whole list.
const QString kKey = u"playlists"_s;
// Fixed time used for every stored playlist's createdAt and updatedAt and as the clock's first
// value.
const QDateTime kStart = QDateTime::fromString(u"2024-05-01T08:00:00Z"_s, Qt::ISODate);

// songs() returns list as it stands at each call, so a test can change the list after the service
// was made.
class FakeSongSource : public SongSource
{
public:
    QList<Song> songs() const override { return list; }
    QList<Song> list;
};

Song song(const QString &id, const QString &title = u"晴天"_s)
{
    return Song(Song::storedSource(id, u"7"_s), id, title, u"周杰伦"_s, u"叶惠美"_s, u"7"_s, 269, 0, kStart);
}

// Online songs default to one platform; tests that need the same id elsewhere pass another.
OnlineSong onlineSong(const QString &id, MusicPlatform platform = MusicPlatform::netease)
{
    return OnlineSong(id, u"晴天"_s, u"周杰伦"_s, QString(), platform);
}

// One temporary home with its defaults store, and services made on it as after a start of the
// program. The clock moves one second on each reading.
struct Fixture
{
    Fixture()
        : defaults(home.openDefaults())
    {
    }

    // Each call makes a new service on the same store, as after a restart. The clock adds a second
    // to now before returning it, so its first reading is one second past kStart and no two
    // readings are equal.
    std::unique_ptr<PlaylistService> start()
    {
        return std::make_unique<PlaylistService>(*defaults, imported, [this] { return now = now.addSecs(1); });
    }

    // Writes a raw value under the list's key before a service starts, standing for what an
    // earlier run left.
    void store(const QVariant &value) { defaults->setValue(kKey, value); }
    // The stored list's bytes, or empty bytes when the key holds none.
    QByteArray stored() const { return defaults->dataValue(kKey).value_or(QByteArray()); }
    // The keys under which unreadable stored values were kept aside.
    QStringList keptAsideKeys() const
    {
        return defaults->keys().filter(QRegularExpression(u"^playlists\\.unreadable\\."_s));
    }

    TestHome home;
    std::unique_ptr<DefaultsStore> defaults;
    FakeSongSource imported;
    QDateTime now = kStart;
};

// Encodes playlists the way the service stores them, a compact JSON array of each playlist's
// toJson object; tests compare the result byte for byte with fixture.stored().
QByteArray storedForm(const QList<Playlist> &playlists)
{
    QJsonArray array;
    for (const Playlist &playlist : playlists)
        array.append(playlist.toJson().value());
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

// A record as read from the store: named "歌单 " followed by the id, without songs, created and
// updated at kStart.
Playlist storedPlaylist(const QString &id, PlaylistType type = PlaylistType::local)
{
    return Playlist(id, u"歌单 "_s + id, QString(), type, std::nullopt, std::nullopt, kStart, kStart, {}, {});
}

// Keeps list order, so tests can compare both membership and position.
QStringList idsOf(const QList<Playlist> &playlists)
{
    QStringList ids;
    for (const Playlist &playlist : playlists)
        ids.append(playlist.id());
    return ids;
}

// Declares the five info lines addSong writes when it adds a song; the test fails if any of them
// does not appear.
void expectAddSongLines(const Song &added, const QString &playlistName, qsizetype count)
{
    QTest::ignoreMessage(QtInfoMsg, "✅ 添加歌曲到歌单:");
    QTest::ignoreMessage(QtInfoMsg, qPrintable(u"  - 歌曲: "_s + added.title()));
    QTest::ignoreMessage(QtInfoMsg, qPrintable(u"  - 歌曲ID: "_s + added.id()));
    QTest::ignoreMessage(QtInfoMsg, qPrintable(u"  - 歌单: "_s + playlistName));
    QTest::ignoreMessage(QtInfoMsg, qPrintable(u"  - 当前歌单歌曲数: "_s + QString::number(count)));
}

// Collects the console lines written while it lives, so a test can check that none were.
class ConsoleCapture
{
public:
    ConsoleCapture()
    {
        s_active = this;
        m_previous = qInstallMessageHandler(&ConsoleCapture::handle);
    }
    ~ConsoleCapture()
    {
        qInstallMessageHandler(m_previous);
        s_active = nullptr;
    }
    ConsoleCapture(const ConsoleCapture &) = delete;
    ConsoleCapture &operator=(const ConsoleCapture &) = delete;

    QStringList lines;

private:
    static void handle(QtMsgType, const QMessageLogContext &, const QString &message) { s_active->lines.append(message); }

    static inline ConsoleCapture *s_active = nullptr;
    QtMessageHandler m_previous = nullptr;
};

// The two favourites' fixed ids.
const QString kFav = PlaylistService::favoritesPlaylistId;
const QString kOnlineFav = PlaylistService::favoritesOnlinePlaylistId;

} // namespace

using Operation = std::function<void(PlaylistService &, const Playlist &local, const Playlist &online)>;
// Registering Operation lets it be a column of QTest data; each operation gets the service, the
// local playlist and the online playlist to act on.
Q_DECLARE_METATYPE(Operation)

class TestPlaylistService : public QObject
{
    Q_OBJECT

private slots:
    void firstStartStoresTheTwoFavourites();
    void missingFavouritesTakeTheirPlaces_data();
    void missingFavouritesTakeTheirPlaces();
    void existingFavouritesAreLeftAsTheyAre();
    void duplicateIdsResolveToTheFirstAndDeleteTogether();
    void unreadableStoredValueIsKeptAside_data();
    void unreadableStoredValueIsKeptAside();
    void damagedListComesBackFromTheLastGoodCopy_data();
    void damagedListComesBackFromTheLastGoodCopy();
    void changesAnnounceMoveUpdatedAtAndSave_data();
    void changesAnnounceMoveUpdatedAtAndSave();
    void changesSurviveARestart();
    void addSongWritesItsLinesOnlyWhenItAdds();
    void addSongsAppendsEachNewIdOnceInOrder();
    void removingSongs_data();
    void removingSongs();
    void favouritesToggleAndFollowTheirPlaylists();
    void deletedFavouritesComeBackEmptyAtTheNextStart();
    void renameTouchesOnlyTheNameWhileUpdateWritesTheWholeCopy();
    void getSongsResolvesIdsInPlaylistOrder();
    void coverFillsTheSquareAndKeepsTheMiddle();
    void imageWithoutPixelsChangesNothing();
    void saveFailureIsLoggedAndKeepsTheLastStoredList();
};

// With nothing stored, the service supplies the local favourites then the online favourites and
// saves them at once; a second service on the same home, with its default clock, reads the same
// two back, and nothing is kept aside.
void TestPlaylistService::firstStartStoresTheTwoFavourites()
{
    Fixture fixture;
    const auto service = fixture.start();

    const QList<Playlist> playlists = service->playlists();
    QCOMPARE(idsOf(playlists), (QStringList{kFav, kOnlineFav}));
    QCOMPARE(playlists.at(0).name(), u"我喜欢的音乐"_s);
    QCOMPARE(playlists.at(0).description(), u"收藏喜欢的歌曲"_s);
    QCOMPARE(playlists.at(0).type(), PlaylistType::local);
    QCOMPARE(playlists.at(1).name(), u"我喜欢的音乐(在线)"_s);
    QCOMPARE(playlists.at(1).description(), u"收藏喜欢的在线歌曲"_s);
    QCOMPARE(playlists.at(1).type(), PlaylistType::online);
    QCOMPARE(service->favoritesPlaylist()->id(), kFav);
    QCOMPARE(service->favoritesOnlinePlaylist()->id(), kOnlineFav);

    QCOMPARE(fixture.stored(), storedForm(playlists));
    QCOMPARE(idsOf(PlaylistService(*fixture.home.openDefaults(), fixture.imported).playlists()),
             (QStringList{kFav, kOnlineFav}));
    QVERIFY(fixture.keptAsideKeys().isEmpty());
}

// A missing local favourites entry is inserted at the front, then a missing online one at index 1:
// [a, b, fav] becomes [a, online fav, b, fav], [a] becomes [fav, online fav, a], and [online fav]
// becomes [fav, online fav]. The list with the favourites added is saved at once.
void TestPlaylistService::missingFavouritesTakeTheirPlaces_data()
{
    QTest::addColumn<QList<Playlist>>("stored");
    QTest::addColumn<QStringList>("ids");

    QTest::addRow("only the online favourites")
        << QList<Playlist>{storedPlaylist(kOnlineFav, PlaylistType::online)} << QStringList{kFav, kOnlineFav};
    QTest::addRow("local favourites third, no online favourites")
        << QList<Playlist>{storedPlaylist(u"a"_s), storedPlaylist(u"b"_s), storedPlaylist(kFav)}
        << QStringList{u"a"_s, kOnlineFav, u"b"_s, kFav};
    QTest::addRow("only user playlists")
        << QList<Playlist>{storedPlaylist(u"a"_s)} << QStringList{kFav, kOnlineFav, u"a"_s};
    QTest::addRow("stored empty array") << QList<Playlist>{} << QStringList{kFav, kOnlineFav};
}

void TestPlaylistService::missingFavouritesTakeTheirPlaces()
{
    QFETCH(QList<Playlist>, stored);
    Fixture fixture;
    fixture.store(storedForm(stored));
    const auto service = fixture.start();
    QTEST(idsOf(service->playlists()), "ids");
    QCOMPARE(fixture.stored(), storedForm(service->playlists()));
}

// Favourites already stored keep their order, name and songs, and the start writes nothing: no
// valueChanged at all.
void TestPlaylistService::existingFavouritesAreLeftAsTheyAre()
{
    Playlist renamed = storedPlaylist(kFav);
    renamed.setName(u"收藏"_s);
    renamed.setSongIds({u"1"_s});
    Fixture fixture;
    fixture.store(storedForm({storedPlaylist(kOnlineFav, PlaylistType::online), renamed}));
    QSignalSpy saves(fixture.defaults.get(), &DefaultsStore::valueChanged);

    const auto service = fixture.start();
    QCOMPARE(idsOf(service->playlists()), (QStringList{kOnlineFav, kFav}));
    QCOMPARE(service->favoritesPlaylist()->name(), u"收藏"_s);
    QCOMPARE(service->favoritesPlaylist()->songIds(), QStringList{u"1"_s});
    QCOMPARE(saves.count(), 0);
}

// Two stored entries share the local favourites' id. The list keeps both; favoritesPlaylist() and
// isFavorite use the first, which holds song "1"; deleting by that id removes both entries,
// leaving no local favourites at all.
void TestPlaylistService::duplicateIdsResolveToTheFirstAndDeleteTogether()
{
    Playlist first = storedPlaylist(kFav);
    first.setSongIds({u"1"_s});
    Fixture fixture;
    fixture.store(storedForm({first, storedPlaylist(kOnlineFav, PlaylistType::online), storedPlaylist(kFav)}));
    const auto service = fixture.start();

    QCOMPARE(service->playlists().size(), 3);
    QCOMPARE(service->favoritesPlaylist()->songIds(), QStringList{u"1"_s});
    QVERIFY(service->isFavorite(song(u"1"_s)));

    service->deletePlaylist(service->playlists().at(2));
    QCOMPARE(idsOf(service->playlists()), QStringList{kOnlineFav});
    QVERIFY(!service->favoritesPlaylist());
    QVERIFY(!service->isFavorite(song(u"1"_s)));
}

// Each case is a stored value the service cannot read: bytes that are not JSON, an object instead
// of an array, an array whose second entry lacks updatedAt or spells its type with a capital, and
// text where bytes are expected. One bad entry makes the whole value unreadable though the first
// entry is sound; text is kept aside without the decode-failure line.
void TestPlaylistService::unreadableStoredValueIsKeptAside_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<bool>("decodeFailureLogged");

    QJsonObject withoutUpdatedAt = storedPlaylist(u"a"_s).toJson().value();
    withoutUpdatedAt.remove(u"updatedAt"_s);
    QJsonObject capitalType = storedPlaylist(u"a"_s).toJson().value();
    capitalType.insert(u"type"_s, u"Local"_s);
    const auto arrayOf = [](const QJsonObject &bad) {
        return QVariant(QJsonDocument(QJsonArray{storedPlaylist(u"ok"_s).toJson().value(), bad})
                            .toJson(QJsonDocument::Compact));
    };

    QTest::addRow("not JSON") << QVariant(QByteArray("[{\"id\":")) << true;
    QTest::addRow("an object, not an array") << QVariant(QByteArray("{}")) << true;
    QTest::addRow("one entry without updatedAt") << arrayOf(withoutUpdatedAt) << true;
    QTest::addRow("one entry of an unknown type") << arrayOf(capitalType) << true;
    QTest::addRow("text instead of bytes") << QVariant(u"[]"_s) << false;
}

// The unreadable value is copied unchanged under one new key beginning "playlists.unreadable.",
// and the service starts with the two favourites as on a first start; the next start reads the
// list saved then and keeps nothing more aside.
void TestPlaylistService::unreadableStoredValueIsKeptAside()
{
    QFETCH(QVariant, stored);
    QFETCH(bool, decodeFailureLogged);
    Fixture fixture;
    fixture.store(stored);

    if (decodeFailureLogged)
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression(u"^Failed to load playlists: .+"_s));
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression(u"^⚠️ Unreadable playlists kept aside under \"playlists\\.unreadable\\..+\"$"_s));
    const auto service = fixture.start();

    QCOMPARE(idsOf(service->playlists()), (QStringList{kFav, kOnlineFav}));
    const QStringList aside = fixture.keptAsideKeys();
    QCOMPARE(aside.size(), 1);
    QCOMPARE(fixture.home.openDefaults()->value(aside.first()), stored);

    // The next start reads the new list and keeps nothing else aside.
    PlaylistService restarted(*fixture.home.openDefaults(), fixture.imported);
    QCOMPARE(restarted.playlists().size(), 2);
    QCOMPARE(fixture.keptAsideKeys().size(), 1);
}

namespace {

// Empty bytes when the file cannot be opened.
QByteArray fileContent(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Eight bytes inside the stored list turned over, where the first playlist's name begins: the
// settings file still reads, the list in it does not.
bool flipBytesInsideTheList(const QString &path)
{
    // Each of the eight bytes from the start of the first "name" key is XORed with 0xff; returns
    // false when the key is not found or the file cannot be rewritten in full.
    QByteArray bytes = fileContent(path);
    const qsizetype at = bytes.indexOf(QByteArrayLiteral("\"name\":"));
    if (at < 0)
        return false;
    for (qsizetype i = at; i < at + 8; ++i)
        bytes[i] = char(bytes.at(i) ^ 0xff);
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The list's bytes inside a settings file's content, or empty bytes when the file does not read or
// holds no list.
QByteArray listIn(const QByteArray &settingsFile)
{
    const std::optional<QVariantMap> values = DefaultsFileReader::read(settingsFile);
    return values ? values->value(kKey).toByteArray() : QByteArray();
}

} // namespace

// Each row names how the main list is lost (bytes damaged or key removed), the state of the
// last-good copy (good, damaged or removed) and text the notice must contain, empty for no notice.
// Only a good copy brings the list back; every other case is told as beyond recovery, except a
// missing list with no copy, which starts like a first start.
void TestPlaylistService::damagedListComesBackFromTheLastGoodCopy_data()
{
    QTest::addColumn<QString>("loss");
    QTest::addColumn<QString>("copy");
    QTest::addColumn<QString>("told");
    for (const QString &loss : {u"damaged"_s, u"missing"_s}) {
        QTest::addRow("list %s, copy good", qPrintable(loss)) << loss << u"good"_s << u"已从上次成功保存的副本恢复"_s;
        QTest::addRow("list %s, copy damaged too", qPrintable(loss)) << loss << u"damaged"_s << u"无法恢复"_s;
    }
    QTest::addRow("list damaged, no copy") << u"damaged"_s << u"missing"_s << u"无法恢复"_s;
    // Nothing to restore from: a start like the first.
    QTest::addRow("list missing, no copy") << u"missing"_s << u"missing"_s << QString();
}

// The user's playlists outlive a few damaged bytes in the settings file, or a file that holds no
// list at all, and a list that is lost does not take the copy that may still hold it with it.
void TestPlaylistService::damagedListComesBackFromTheLastGoodCopy()
{
    QFETCH(QString, loss);
    QFETCH(QString, copy);
    QFETCH(QString, told);
    // The shared notice board outlives each data row, so this topic's notices are cleared before
    // the row runs.
    UserNotices::shared().clear(PlaylistService::noticeTopic());
    TestHome home;
    FakeSongSource imported;
    {
        const auto defaults = home.openDefaults();
        // The first session creates "跑步" with song "1" and closes its store, leaving the list both
        // in the main file and in the .last-good copy beside it.
        PlaylistService service(*defaults, imported);
        service.addSong(song(u"1"_s), service.createPlaylist(u"跑步"_s));
    }
    const QString path = DefaultsStore::defaultFilePath();
    const QString lastGood = path + u".last-good"_s;
    QVERIFY(listIn(fileContent(lastGood)).contains("跑步"));
    if (loss == u"damaged"_s) {
        QVERIFY(flipBytesInsideTheList(path));
    } else {
        // Written without the list, the copy of the last good save left as it was.
        const QByteArray copyBefore = fileContent(lastGood);
        {
            const auto defaults = home.openDefaults();
            defaults->remove(kKey);
            QVERIFY(defaults->flush());
        }
        QFile file(lastGood);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(copyBefore) == copyBefore.size());
        QVERIFY(DefaultsFileReader::read(fileContent(path)));
        QVERIFY(!DefaultsFileReader::read(fileContent(path))->contains(kKey));
    }
    if (copy == u"damaged"_s)
        QVERIFY(flipBytesInsideTheList(lastGood));
    if (copy == u"missing"_s)
        QVERIFY(QFile::remove(lastGood));
    // Taken after the copy was damaged or removed, so it is what the unrecoverable rows must still
    // find at the end.
    const QByteArray copyBefore = fileContent(lastGood);
    QVERIFY(DefaultsFileReader::read(fileContent(path)));

    QSignalSpy notices(&UserNotices::shared(), &UserNotices::posted);
    // A damaged list is logged and kept aside as in the previous test; a list that is only missing
    // writes neither line.
    if (loss == u"damaged"_s) {
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression(u"^Failed to load playlists: .+"_s));
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression(u"^⚠️ Unreadable playlists kept aside"_s));
    }
    const auto defaults = home.openDefaults();
    {
        PlaylistService service(*defaults, imported);
        // One notice containing the expected text is posted during the start, in every row except
        // the list missing with no copy.
        QCOMPARE(notices.size(), told.isEmpty() ? 0 : 1);
        if (!told.isEmpty())
            QVERIFY2(notices.first().first().toString().contains(told), qPrintable(notices.first().first().toString()));
        // From a good copy the user's playlist comes back third, after the favourites, with its
        // song; otherwise the start holds just the two favourites.
        if (copy == u"good"_s) {
            QCOMPARE(service.playlists().size(), 3);
            QCOMPARE(service.playlists().at(2).name(), u"跑步"_s);
            QCOMPARE(service.playlists().at(2).songIds(), QStringList{u"1"_s});
        } else {
            QCOMPARE(idsOf(service.playlists()), (QStringList{kFav, kOnlineFav}));
        }
        // A new playlist is saved after the start, so the checks below see how that save treats
        // the copy.
        service.createPlaylist(u"新歌单"_s);
    }
    QVERIFY(defaults->flush());
    UserNotices::shared().dismiss();
    // After a good recovery the save refreshes the copy with both playlists; when the loss was
    // told as beyond recovery, the copy's bytes are left exactly as they were. In every row the
    // main file holds the new playlist.
    if (copy == u"good"_s) {
        QVERIFY(listIn(fileContent(lastGood)).contains("跑步"));
        QVERIFY(listIn(fileContent(lastGood)).contains("新歌单"));
    } else if (!told.isEmpty()) {
        QCOMPARE(fileContent(lastGood), copyBefore);
    }
    QVERIFY(listIn(fileContent(path)).contains("新歌单"));
}

// Each row gives an operation, how many playlistsChanged signals it sends, whether it moves the
// updatedAt of either test playlist, and whether it saves, counted as one valueChanged. Adding a
// song already there, adding to a playlist of the other kind, and renaming or removing from a
// playlist not stored send nothing and save nothing; deleting an unknown playlist, addSongs with
// no new song or an empty list, and removing a song that is not there still announce and save.
void TestPlaylistService::changesAnnounceMoveUpdatedAtAndSave_data()
{
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<int>("announcements");
    QTest::addColumn<bool>("touchesUpdatedAt");
    QTest::addColumn<bool>("saves");

    const Playlist unknown = storedPlaylist(u"not-stored"_s);
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(Qt::yellow);

    QTest::addRow("create") << Operation([](auto &s, auto &, auto &) { s.createPlaylist(u"新"_s); }) << 1 << false << true;
    QTest::addRow("update") << Operation([](auto &s, auto &l, auto &) { s.updatePlaylist(l); }) << 1 << true << true;
    QTest::addRow("delete") << Operation([](auto &s, auto &l, auto &) { s.deletePlaylist(l); }) << 1 << false << true;
    QTest::addRow("delete unknown saves anyway") << Operation([=](auto &s, auto &, auto &) { s.deletePlaylist(unknown); })
                                                 << 1 << false << true;
    // Rename and both cover operations announce three times, single adds and removals twice.
    QTest::addRow("rename announces again") << Operation([](auto &s, auto &l, auto &) { s.renamePlaylist(l, u" "_s); })
                                            << 3 << true << true;
    QTest::addRow("set cover announces again")
        << Operation([=](auto &s, auto &l, auto &) { s.setCoverImage(picture, l); }) << 3 << true << true;
    QTest::addRow("remove cover announces again")
        << Operation([](auto &s, auto &l, auto &) { s.removeCoverImage(l); }) << 3 << true << true;
    QTest::addRow("add song") << Operation([](auto &s, auto &l, auto &) { s.addSong(song(u"new"_s), l); })
                              << 2 << true << true;
    QTest::addRow("add song already there")
        << Operation([](auto &s, auto &l, auto &) { s.addSong(song(u"1"_s), l); }) << 0 << false << false;
    QTest::addRow("add song to online playlist")
        << Operation([](auto &s, auto &, auto &o) { s.addSong(song(u"new"_s), o); }) << 0 << false << false;
    QTest::addRow("add songs, none new") << Operation([](auto &s, auto &l, auto &) { s.addSongs({song(u"1"_s)}, l); })
                                         << 1 << true << true;
    QTest::addRow("add songs, empty list") << Operation([](auto &s, auto &l, auto &) { s.addSongs({}, l); })
                                           << 1 << true << true;
    QTest::addRow("add songs, two new arrive together")
        << Operation([](auto &s, auto &l, auto &) { s.addSongs({song(u"x"_s), song(u"y"_s)}, l); }) << 2 << true << true;
    QTest::addRow("add songs to online playlist")
        << Operation([](auto &s, auto &, auto &o) { s.addSongs({song(u"x"_s)}, o); }) << 0 << false << false;
    QTest::addRow("remove song not there still saves")
        << Operation([](auto &s, auto &l, auto &) { s.removeSong(song(u"zzz"_s), l); }) << 2 << true << true;
    QTest::addRow("remove songs by ids") << Operation([](auto &s, auto &l, auto &) { s.removeSongsByIds({u"1"_s}, l); })
                                         << 2 << true << true;
    QTest::addRow("add online song")
        << Operation([](auto &s, auto &, auto &o) { s.addOnlineSong(onlineSong(u"9"_s), o); }) << 2 << true << true;
    QTest::addRow("add online song already there")
        << Operation([](auto &s, auto &, auto &o) { s.addOnlineSong(onlineSong(u"1"_s), o); }) << 0 << false << false;
    QTest::addRow("add online song to local playlist")
        << Operation([](auto &s, auto &l, auto &) { s.addOnlineSong(onlineSong(u"9"_s), l); }) << 0 << false << false;
    QTest::addRow("add online songs, none new")
        << Operation([](auto &s, auto &, auto &o) { s.addOnlineSongs({onlineSong(u"1"_s)}, o); }) << 1 << true << true;
    QTest::addRow("remove online song") << Operation([](auto &s, auto &, auto &o) { s.removeOnlineSong(onlineSong(u"1"_s), o); })
                                        << 2 << true << true;
    QTest::addRow("rename unknown playlist")
        << Operation([=](auto &s, auto &, auto &) { s.renamePlaylist(unknown, u"x"_s); }) << 0 << false << false;
    QTest::addRow("remove song from unknown playlist")
        << Operation([=](auto &s, auto &, auto &) { s.removeSong(song(u"1"_s), unknown); }) << 0 << false << false;
}

void TestPlaylistService::changesAnnounceMoveUpdatedAtAndSave()
{
    QFETCH(Operation, operation);
    QFETCH(int, announcements);
    QFETCH(bool, touchesUpdatedAt);
    QFETCH(bool, saves);

    Fixture fixture;
    const auto service = fixture.start();
    // Both playlists are made and filled before the spies start, so they sit at indexes 2 and 3
    // after the favourites, local holding song "1" and online holding online song "1"; the
    // "already there" and "none new" rows rely on these.
    const Playlist local = service->createPlaylist(u"本地"_s);
    const Playlist online = service->createPlaylist(u"在线"_s, QString(), PlaylistType::online);
    service->addSongs({song(u"1"_s)}, local);
    service->addOnlineSongs({onlineSong(u"1"_s)}, online);
    const QList<Playlist> before = service->playlists();
    QSignalSpy announced(service.get(), &PlaylistService::playlistsChanged);
    QSignalSpy stored(fixture.defaults.get(), &DefaultsStore::valueChanged);

    {
        ConsoleCapture console;
        operation(*service, service->playlists().at(2), service->playlists().at(3));
        // Only the "add song" row writes to the console, its five lines; every other row, addSongs
        // included, writes nothing.
        const bool addsOneSong = QByteArray(QTest::currentDataTag()) == "add song";
        QCOMPARE(console.lines.size(), addsOneSong ? 5 : 0);
    }

    QCOMPARE(announced.count(), announcements);
    QCOMPARE(stored.count(), saves ? 1 : 0);
    // When the operation saves, the stored bytes must equal the encoding of the service's current
    // list.
    if (saves)
        QCOMPARE(fixture.stored(), storedForm(service->playlists()));
    // The local playlist is gone after the delete row, so its index is checked before use; no row
    // deletes the online one. As the clock never repeats a reading, any new updatedAt differs from
    // the one recorded before.
    const qsizetype index = idsOf(service->playlists()).indexOf(local.id());
    const bool localMoved = index >= 0 && service->playlists().at(index).updatedAt() != before.at(2).updatedAt();
    const qsizetype onlineIndex = idsOf(service->playlists()).indexOf(online.id());
    const bool onlineMoved = service->playlists().at(onlineIndex).updatedAt() != before.at(3).updatedAt();
    QCOMPARE(localMoved || onlineMoved, touchesUpdatedAt);
}

void TestPlaylistService::changesSurviveARestart()
{
    // Everything made in the first session is read back by the next: the description, the song ids
    // in the order added, a cover that still decodes, and an online favourite recognised only on
    // its own platform.
    Fixture fixture;
    {
        const auto service = fixture.start();
        const Playlist created = service->createPlaylist(u"跑步"_s, u"快歌"_s);
        service->addSongs({song(u"2"_s), song(u"1"_s)}, created);
        service->setCoverImage(QImage(10, 10, QImage::Format_RGB32), created);
        service->addOnlineSong(onlineSong(u"8"_s, MusicPlatform::qq), *service->favoritesOnlinePlaylist());
    }
    const auto restarted = fixture.start();
    const Playlist created = restarted->playlists().at(2);
    QCOMPARE(created.name(), u"跑步"_s);
    QCOMPARE(created.description(), u"快歌"_s);
    QCOMPARE(created.songIds(), (QStringList{u"2"_s, u"1"_s}));
    QVERIFY(EncodedImage::decode(created.coverImageData()));
    QVERIFY(restarted->isFavorite(onlineSong(u"8"_s, MusicPlatform::qq)));
    QVERIFY(!restarted->isFavorite(onlineSong(u"8"_s, MusicPlatform::kuwo)));
}

void TestPlaylistService::addSongWritesItsLinesOnlyWhenItAdds()
{
    Fixture fixture;
    const auto service = fixture.start();
    // renamePlaylist leaves the local variable with the old name, and addSong below is given that
    // record.
    Playlist playlist = service->createPlaylist(u"旧名字"_s);
    service->renamePlaylist(playlist, u"新名字"_s);

    // The line names the record passed in, even when the stored name has moved on.
    expectAddSongLines(song(u"1"_s, u"稻香"_s), u"旧名字"_s, 1);
    service->addSong(song(u"1"_s, u"稻香"_s), playlist);
    // Adding the same id again writes no lines and leaves the playlist with one id.
    ConsoleCapture console;
    service->addSong(song(u"1"_s), playlist);
    QVERIFY(console.lines.isEmpty());
    QCOMPARE(service->playlists().at(2).songIds(), QStringList{u"1"_s});
}

// Starting from [b], adding a, b, c, a appends only a and c: b is already present and the second a
// repeats one added in the same call, giving [b, a, c].
void TestPlaylistService::addSongsAppendsEachNewIdOnceInOrder()
{
    Fixture fixture;
    const auto service = fixture.start();
    const Playlist playlist = service->createPlaylist(u"p"_s);
    service->addSongs({song(u"b"_s)}, playlist);
    service->addSongs({song(u"a"_s), song(u"b"_s), song(u"c"_s), song(u"a"_s)}, playlist);
    QCOMPARE(service->playlists().at(2).songIds(), (QStringList{u"b"_s, u"a"_s, u"c"_s}));
}

// The stored local playlist holds a, b, a and the online one id 1 on two platforms and id 2 on a
// third. removeSong and removeSongById take every copy of an id; removeSongsByIds ignores ids not
// present; removeOnlineSong matches id and platform, while removeOnlineSongs matches id alone;
// removal finds the playlist whatever type the record passed in carries.
void TestPlaylistService::removingSongs_data()
{
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<QStringList>("songIds");
    QTest::addColumn<QStringList>("onlineSongs"); // "id@platform"

    QTest::addRow("remove song takes every copy of its id")
        << Operation([](auto &s, auto &l, auto &) { s.removeSong(song(u"a"_s), l); }) << QStringList{u"b"_s}
        << QStringList{u"1@netease"_s, u"1@kuwo"_s, u"2@qq"_s};
    QTest::addRow("remove by id") << Operation([](auto &s, auto &l, auto &) { s.removeSongById(u"b"_s, l); })
                                  << QStringList{u"a"_s, u"a"_s} << QStringList{u"1@netease"_s, u"1@kuwo"_s, u"2@qq"_s};
    QTest::addRow("remove by set of ids")
        << Operation([](auto &s, auto &l, auto &) { s.removeSongsByIds({u"a"_s, u"b"_s, u"zz"_s}, l); })
        << QStringList{} << QStringList{u"1@netease"_s, u"1@kuwo"_s, u"2@qq"_s};
    QTest::addRow("remove online song keeps the same id on another platform")
        << Operation([](auto &s, auto &, auto &o) { s.removeOnlineSong(onlineSong(u"1"_s, MusicPlatform::kuwo), o); })
        << QStringList{u"a"_s, u"b"_s, u"a"_s} << QStringList{u"1@netease"_s, u"2@qq"_s};
    QTest::addRow("remove online songs goes by id alone")
        << Operation([](auto &s, auto &, auto &o) { s.removeOnlineSongs({onlineSong(u"1"_s, MusicPlatform::qq)}, o); })
        << QStringList{u"a"_s, u"b"_s, u"a"_s} << QStringList{u"2@qq"_s};
    QTest::addRow("removing does not look at the kind")
        << Operation([](auto &s, auto &l, auto &) {
               Playlist mislabelled = l;
               mislabelled.setType(PlaylistType::online);
               s.removeSongById(u"a"_s, mislabelled);
           })
        << QStringList{u"b"_s} << QStringList{u"1@netease"_s, u"1@kuwo"_s, u"2@qq"_s};
}

void TestPlaylistService::removingSongs()
{
    QFETCH(Operation, operation);
    Fixture fixture;
    Playlist local = storedPlaylist(u"L"_s);
    local.setSongIds({u"a"_s, u"b"_s, u"a"_s});
    Playlist online = storedPlaylist(u"O"_s, PlaylistType::online);
    online.setOnlineSongs({onlineSong(u"1"_s), onlineSong(u"1"_s, MusicPlatform::kuwo), onlineSong(u"2"_s, MusicPlatform::qq)});
    // The playlists are written to the store before the service starts, so the records handed to
    // the operation match the stored ones, at indexes 2 and 3 after the favourites.
    fixture.store(storedForm({storedPlaylist(kFav), storedPlaylist(kOnlineFav, PlaylistType::online), local, online}));
    const auto service = fixture.start();

    operation(*service, local, online);

    QTEST(service->playlists().at(2).songIds(), "songIds");
    QStringList remaining;
    for (const OnlineSong &entry : service->playlists().at(3).onlineSongs())
        remaining.append(entry.id() + u"@"_s + entry.platform().rawValue());
    QTEST(remaining, "onlineSongs");
}

void TestPlaylistService::favouritesToggleAndFollowTheirPlaylists()
{
    Fixture fixture;
    const auto service = fixture.start();
    const Song liked = song(u"42"_s, u"七里香"_s);

    QVERIFY(!service->isFavorite(liked));
    // Toggling a song into the favourites writes the same five lines as addSong, naming the
    // favourites with a count of one; toggling again removes it.
    expectAddSongLines(liked, u"我喜欢的音乐"_s, 1);
    service->toggleFavorite(liked);
    QVERIFY(service->isFavorite(liked));
    QVERIFY(service->isSongInPlaylist(liked, *service->favoritesPlaylist()));
    QCOMPARE(service->favoritesPlaylist()->songIds(), QStringList{u"42"_s});
    service->toggleFavorite(liked);
    QVERIFY(!service->isFavorite(liked));
    QVERIFY(service->favoritesPlaylist()->songIds().isEmpty());

    // Changes made through the playlist operations show in the favourite checks at once.
    service->addSongs({liked}, *service->favoritesPlaylist());
    QVERIFY(service->isFavorite(liked));
    service->removeSongById(liked.id(), *service->favoritesPlaylist());
    QVERIFY(!service->isFavorite(liked));

    // Online favourites are matched on id and platform: id "5" on another platform is not a
    // favourite, and toggling an entry with the same id and platform but another name and artist
    // removes the stored one.
    const OnlineSong online = onlineSong(u"5"_s, MusicPlatform::kuwo);
    service->toggleFavorite(online);
    QVERIFY(service->isFavorite(online));
    QVERIFY(!service->isFavorite(onlineSong(u"5"_s, MusicPlatform::netease)));
    QVERIFY(service->isOnlineSongInPlaylist(online, *service->favoritesOnlinePlaylist()));
    service->toggleFavorite(OnlineSong(u"5"_s, u"另一个名字"_s, QString(), QString(), MusicPlatform::kuwo));
    QVERIFY(!service->isFavorite(online));
}

void TestPlaylistService::deletedFavouritesComeBackEmptyAtTheNextStart()
{
    // With both favourites deleted, toggling neither adds nor announces and isFavorite answers
    // false, and the list is empty. The next start supplies both favourites again, the online one
    // without the song favoured before the delete.
    Fixture fixture;
    {
        const auto service = fixture.start();
        service->toggleFavorite(onlineSong(u"5"_s));
        service->deletePlaylist(*service->favoritesPlaylist());
        service->deletePlaylist(*service->favoritesOnlinePlaylist());
        QSignalSpy announced(service.get(), &PlaylistService::playlistsChanged);
        service->toggleFavorite(song(u"1"_s));
        service->toggleFavorite(onlineSong(u"5"_s));
        QCOMPARE(announced.count(), 0);
        QVERIFY(!service->isFavorite(onlineSong(u"5"_s)));
        QVERIFY(service->playlists().isEmpty());
    }
    const auto restarted = fixture.start();
    QCOMPARE(idsOf(restarted->playlists()), (QStringList{kFav, kOnlineFav}));
    QVERIFY(restarted->favoritesOnlinePlaylist()->onlineSongs().isEmpty());
}

void TestPlaylistService::renameTouchesOnlyTheNameWhileUpdateWritesTheWholeCopy()
{
    Fixture fixture;
    const auto service = fixture.start();
    // olderCopy was taken before its songs were added. renamePlaylist changes only the stored
    // name, spaces kept, and keeps the songs; updatePlaylist writes the old copy whole, bringing
    // back its old name and empty song list, and sets a fresh updatedAt from the clock.
    const Playlist olderCopy = service->createPlaylist(u"旧"_s);
    service->addSongs({song(u"1"_s), song(u"2"_s)}, olderCopy);

    service->renamePlaylist(olderCopy, u"  新名字  "_s);
    QCOMPARE(service->playlists().at(2).name(), u"  新名字  "_s);
    QCOMPARE(service->playlists().at(2).songIds(), (QStringList{u"1"_s, u"2"_s}));

    const QDateTime beforeUpdate = fixture.now;
    service->updatePlaylist(olderCopy);
    const Playlist stored = service->playlists().at(2);
    QCOMPARE(stored.name(), u"旧"_s);
    QVERIFY(stored.songIds().isEmpty());
    QVERIFY(stored.updatedAt() > beforeUpdate);
}

void TestPlaylistService::getSongsResolvesIdsInPlaylistOrder()
{
    // Ids resolve in the playlist's order, library songs before imported ones: "both" gives the
    // library's title, "lib" the first of the library's two copies, "gone" nothing, and "imp"
    // twice gives two songs. Passing the imported list as the library finds both, imp and imp,
    // three songs.
    Fixture fixture;
    fixture.imported.list = {song(u"imp"_s, u"导入"_s), song(u"both"_s, u"导入的同一首"_s)};
    FakeSongSource library;
    library.list = {song(u"lib"_s, u"库"_s), song(u"both"_s, u"库里的同一首"_s), song(u"lib"_s, u"库里的第二份"_s)};
    const auto service = fixture.start();
    Playlist playlist = storedPlaylist(u"p"_s);
    playlist.setSongIds({u"both"_s, u"gone"_s, u"imp"_s, u"lib"_s, u"imp"_s});

    QStringList titles;
    for (const Song &found : service->getSongs(playlist, library))
        titles.append(found.title());
    QCOMPARE(titles, (QStringList{u"库里的同一首"_s, u"导入"_s, u"库"_s, u"导入"_s}));

    QCOMPARE(service->getSongs(playlist, fixture.imported.list).size(), 3);
    // The imported songs are read at the moment of the call.
    fixture.imported.list.append(song(u"gone"_s));
    // With "gone" now imported, all five ids resolve.
    QCOMPARE(service->getSongs(playlist, library).size(), 5);

    // An online playlist gives no songs through either form of getSongs.
    playlist.setType(PlaylistType::online);
    QVERIFY(service->getSongs(playlist, library).isEmpty());
    QVERIFY(service->getSongs(playlist, library.list).isEmpty());
}

void TestPlaylistService::coverFillsTheSquareAndKeepsTheMiddle()
{
    // 600 × 300: a red quarter, a green middle half and a blue quarter.
    QImage picture(600, 300, QImage::Format_RGB32);
    picture.fill(Qt::green);
    QPainter painter(&picture);
    painter.fillRect(0, 0, 150, 300, Qt::red);
    painter.fillRect(450, 0, 150, 300, Qt::blue);
    painter.end();

    Fixture fixture;
    const auto service = fixture.start();
    Playlist playlist = service->createPlaylist(u"p"_s);
    playlist.setCoverURL(QUrl(u"https://example.org/c.jpg"_s));
    service->updatePlaylist(playlist);
    // setCoverImage cuts a square from the middle of the picture and makes it kCoverSize: the
    // middle 300 of 600 × 300 is the green half, so samples near every corner and at the centre
    // must be green, with nothing of the red or blue quarter left. The stored data is JPEG,
    // starting with its start-of-image marker, and the cover address set earlier survives both
    // setting and removing the picture.
    service->setCoverImage(picture, playlist);

    const Playlist stored = service->playlists().at(2);
    QCOMPARE(stored.coverURL(), QUrl(u"https://example.org/c.jpg"_s));
    QVERIFY(stored.coverImageData()->startsWith("\xff\xd8"));
    const QImage cover = EncodedImage::decode(stored.coverImageData()).value();
    QCOMPARE(cover.size(), PlaylistCover::kCoverSize);
    for (const QPoint point : {QPoint(2, 2), QPoint(297, 2), QPoint(150, 150), QPoint(2, 297), QPoint(297, 297)}) {
        const QColor color = cover.pixelColor(point);
        QVERIFY2(color.green() > 200 && color.red() < 60 && color.blue() < 60,
                 qPrintable(u"%1,%2 is %3"_s.arg(point.x()).arg(point.y()).arg(color.name())));
    }

    service->removeCoverImage(playlist);
    QVERIFY(!service->playlists().at(2).coverImageData());
    QCOMPARE(service->playlists().at(2).coverURL(), QUrl(u"https://example.org/c.jpg"_s));
}

void TestPlaylistService::imageWithoutPixelsChangesNothing()
{
    Fixture fixture;
    const auto service = fixture.start();
    const Playlist playlist = service->createPlaylist(u"p"_s);
    QSignalSpy announced(service.get(), &PlaylistService::playlistsChanged);
    QSignalSpy stored(fixture.defaults.get(), &DefaultsStore::valueChanged);

    // A null image and one without width change nothing: no announcement and no save;
    // makeCoverData also refuses a picture without height.
    service->setCoverImage(QImage(), playlist);
    service->setCoverImage(QImage(0, 10, QImage::Format_RGB32), playlist);
    QCOMPARE(announced.count(), 0);
    QCOMPARE(stored.count(), 0);
    QVERIFY(!PlaylistCover::makeCoverData(QImage(10, 0, QImage::Format_RGB32)));
}

void TestPlaylistService::saveFailureIsLoggedAndKeepsTheLastStoredList()
{
    Fixture fixture;
    const auto service = fixture.start();
    const QByteArray lastSaved = fixture.stored();
    // A favourites copy with an invalid createdAt cannot be encoded: the save logs the failing
    // element and field and leaves the stored bytes as they were, while the service's own list
    // keeps the invalid copy.
    Playlist broken = *service->favoritesPlaylist();
    broken.setCreatedAt(QDateTime());

    QTest::ignoreMessage(QtInfoMsg, QRegularExpression(u"^Failed to save playlists: element 0: .*createdAt.*"_s));
    service->updatePlaylist(broken);
    QCOMPARE(fixture.stored(), lastSaved);
    QVERIFY(!service->playlists().at(0).createdAt().isValid());

    // Once the entry can be written again, the next save stores the whole list.
    Playlist mended = broken;
    mended.setCreatedAt(kStart);
    service->updatePlaylist(mended);
    QCOMPARE(fixture.stored(), storedForm(service->playlists()));
    QCOMPARE(service->playlists().at(0).createdAt(), kStart);
}

QTEST_MAIN(TestPlaylistService)
#include "tst_playlistservice.moc"
