/*
 * Checks the Playlist model: raw-value parsing of its type, construction from a name alone,
 * identity by id, song counting by type, the UI identity string, cover decoding, and JSON writing
 * and reading, including each way a stored object is refused. Helpers in the anonymous namespace
 * build a playlist with every field set, the smallest JSON the reader accepts, and real PNG bytes,
 * and each test starts from a fresh copy of them. Reading returns result objects whose ok(),
 * value() and error() the tests inspect, and decodeJsonArray applies the same reader to a whole
 * stored array.
 */
#include "models/JsonArrayCoding.h"
#include "models/Playlist.h"
#include "platform/images/EncodedImage.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// Parses ISO 8601 text with milliseconds; every input here ends in Z, so the result carries UTC.
QDateTime utc(const QString &iso)
{
    return QDateTime::fromString(iso, Qt::ISODateWithMs);
}

// The two songs share id and name but differ in platform, so the round trip tells them apart by
// position; the second also sets a picUrl of "p", which the round trip checks.
const OnlineSong kNeteaseSong(u"186016"_s, u"晴天"_s, u"周杰伦"_s, u"叶惠美"_s, MusicPlatform::netease);
const OnlineSong kKuwoSong(u"186016"_s, u"晴天"_s, u"周杰伦"_s, QString(), MusicPlatform::kuwo, u"p"_s, u"l"_s);

// Every field is set: the online type, a percent-encoded cover address, raw cover bytes,
// timestamps with milliseconds, two ids and both songs. The round-trip and store-form tests depend
// on these exact values.
Playlist fullPlaylist()
{
    return Playlist(u"9F1C1E9A-8B55-4E39-9F3A-0C5C6B8E7D21"_s, u"夜晚 🌙"_s, u"睡前听"_s, PlaylistType::online,
                    QUrl(u"https://example.org/covers/a%20b.jpg"_s), QByteArray("\xff\xd8\xff\x00", 4),
                    utc(u"2024-01-02T03:04:05.678Z"_s), utc(u"2024-01-03T00:00:00.001Z"_s),
                    QStringList{u"1"_s, u"BA7816BF8F01CFEA"_s}, QList<OnlineSong>{kNeteaseSong, kKuwoSong});
}

// The eight keys the reader requires, with no cover keys; dates are plain numbers of seconds. The
// refusal table iterates these keys, so adding a key here adds rows there.
QJsonObject minimalPlaylistJson()
{
    return QJsonObject{{u"id"_s, u"P"_s},          {u"name"_s, u"歌单"_s},
                       {u"description"_s, u""_s},   {u"type"_s, u"local"_s},
                       {u"createdAt"_s, 0.5},       {u"updatedAt"_s, 1.0},
                       {u"songIds"_s, QJsonArray{}}, {u"onlineSongs"_s, QJsonArray{}}};
}

// Encodes a 3×3 green image as PNG in memory, giving bytes that decode to a known size.
QByteArray pngBytes()
{
    QImage image(3, 3, QImage::Format_RGB32);
    image.fill(Qt::green);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

class TestPlaylist : public QObject
{
    Q_OBJECT

private slots:
    void typesByRawValue_data();
    void typesByRawValue();
    void nameAloneGivesAFreshEmptyLocalPlaylist();
    void equalityAndHashFollowTheIdAlone();
    void songCountLooksOnlyAtTheListOfItsType();
    void uiIdentityFollowsCoverBytesAndUpdatedSecond_data();
    void uiIdentityFollowsCoverBytesAndUpdatedSecond();
    void coverImageDecodesOnlyImages();
    void jsonRoundTripKeepsAllTenFields();
    void jsonUsesTheStoreForms();
    void jsonLeavesOutAbsentCover();
    void jsonRefusesMissingOrUnreadableValues_data();
    void jsonRefusesMissingOrUnreadableValues();
    void storedArrayFailsAsAWhole();
};

// Parsing is exact: capitalised, padded or empty text gives no type. The type column holds the
// enum as an int, with -1 for no value, so one int comparison covers both outcomes.
void TestPlaylist::typesByRawValue_data()
{
    QTest::addColumn<QString>("rawValue");
    QTest::addColumn<int>("type"); // -1: none
    QTest::addRow("local") << u"local"_s << int(PlaylistType::local);
    QTest::addRow("online") << u"online"_s << int(PlaylistType::online);
    QTest::addRow("capital") << u"Local"_s << -1;
    QTest::addRow("padded") << u" online"_s << -1;
    QTest::addRow("empty") << QString() << -1;
}

void TestPlaylist::typesByRawValue()
{
    QFETCH(QString, rawValue);
    QFETCH(int, type);
    const std::optional<PlaylistType> parsed = PlaylistType::fromRawValue(rawValue);
    QCOMPARE(parsed ? int(parsed->value()) : -1, type);
    if (parsed)
        QCOMPARE(parsed->rawValue(), rawValue);
}

// Reading the clock before and after the constructor lets the test require both timestamps inside
// that window, with createdAt no later than updatedAt.
void TestPlaylist::nameAloneGivesAFreshEmptyLocalPlaylist()
{
    const QDateTime before = QDateTime::currentDateTimeUtc();
    const Playlist playlist(u"新歌单"_s);
    const QDateTime after = QDateTime::currentDateTimeUtc();

    // The id must be an uppercase version-4 UUID: the third group starts with 4 and the fourth
    // with 8, 9, A or B.
    static const QRegularExpression upperUuid(u"^[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}$"_s);
    QVERIFY2(upperUuid.match(playlist.id()).hasMatch(), qPrintable(playlist.id()));
    QCOMPARE(playlist.name(), u"新歌单"_s);
    QCOMPARE(playlist.description(), QString());
    QCOMPARE(playlist.type(), PlaylistType::local);
    QVERIFY(!playlist.coverURL() && !playlist.coverImageData());
    QVERIFY(before <= playlist.createdAt() && playlist.createdAt() <= playlist.updatedAt() && playlist.updatedAt() <= after);
    QVERIFY(playlist.songIds().isEmpty() && playlist.onlineSongs().isEmpty());
    QCOMPARE(playlist.songCount(), 0);
    // A second playlist with the same name gets a different id, so ids are generated per
    // construction.
    QVERIFY(Playlist(u"新歌单"_s).id() != playlist.id());
}

// Name and songIds differ, yet the two compare equal, hash the same and collapse to one QSet
// entry; a new playlist with the same name but its own id is unequal.
void TestPlaylist::equalityAndHashFollowTheIdAlone()
{
    Playlist first = fullPlaylist();
    Playlist other = fullPlaylist();
    other.setName(u"另一个名字"_s);
    other.setSongIds({});
    QVERIFY(first == other);
    QCOMPARE(qHash(first), qHash(other));
    QCOMPARE((QSet<Playlist>{first, other}).size(), 1);
    QVERIFY(!(first == Playlist(first.name())));
}

void TestPlaylist::songCountLooksOnlyAtTheListOfItsType()
{
    Playlist playlist = fullPlaylist(); // online: two online songs, two ids
    playlist.setSongIds({u"1"_s, u"2"_s, u"3"_s});
    // The online type counts onlineSongs, giving 2 and ignoring the three ids; switching to local
    // counts the ids, giving 3.
    QCOMPARE(playlist.songCount(), 2);
    playlist.setType(PlaylistType::local);
    QCOMPARE(playlist.songCount(), 3);
}

// The expected identity leaves out the id prefix, and * is replaced by the cover hash in the test.
// Without a cover the field is 0. The updated time is whole seconds since the epoch, truncated
// toward zero, so 100.999 s gives 100 and -1.5 s gives -1 rather than -2.
void TestPlaylist::uiIdentityFollowsCoverBytesAndUpdatedSecond_data()
{
    QTest::addColumn<std::optional<QByteArray>>("cover");
    QTest::addColumn<QDateTime>("updatedAt");
    QTest::addColumn<QString>("identity"); // without the id; "*" stands for the cover hash

    const std::optional<QByteArray> none;
    QTest::addRow("100 s after 1970") << none << utc(u"1970-01-01T00:01:40Z"_s) << u"|cov:0|upd:100"_s;
    QTest::addRow("fraction is cut") << none << utc(u"1970-01-01T00:01:40.999Z"_s) << u"|cov:0|upd:100"_s;
    QTest::addRow("before 1970 truncates toward zero") << none << utc(u"1969-12-31T23:59:58.500Z"_s) << u"|cov:0|upd:-1"_s;
    QTest::addRow("with cover") << std::optional(QByteArray("jpeg")) << utc(u"2001-01-01T00:00:00Z"_s)
                                << u"|cov:*|upd:978307200"_s;
}

void TestPlaylist::uiIdentityFollowsCoverBytesAndUpdatedSecond()
{
    QFETCH(std::optional<QByteArray>, cover);
    QFETCH(QDateTime, updatedAt);
    QFETCH(QString, identity);
    Playlist playlist = fullPlaylist();
    playlist.setCoverImageData(cover);
    playlist.setUpdatedAt(updatedAt);
    if (cover)
        identity.replace(u"*"_s, QString::number(static_cast<qint64>(qHash(*cover))));
    QCOMPARE(playlist.uiIdentity(), playlist.id() + identity);

    // A copy whose cover is rebuilt from the same bytes in a new array must give the same
    // identity, so it depends on byte content, not on the array instance.
    Playlist sameBytes = playlist;
    sameBytes.setCoverImageData(cover ? std::optional(QByteArray(cover->constData(), cover->size())) : cover);
    QCOMPARE(sameBytes.uiIdentity(), playlist.uiIdentity());
}

// An absent cover, valid PNG bytes and text that is no image: only the PNG decodes, to its 3×3
// size.
void TestPlaylist::coverImageDecodesOnlyImages()
{
    Playlist playlist(u"p"_s);
    QVERIFY(!EncodedImage::decode(playlist.coverImageData()));
    playlist.setCoverImageData(pngBytes());
    QCOMPARE(EncodedImage::decode(playlist.coverImageData())->size(), QSize(3, 3));
    playlist.setCoverImageData(QByteArray("garbage"));
    QVERIFY(!EncodedImage::decode(playlist.coverImageData()));
}

// Writing, printing as compact JSON text and parsing again checks that every field survives the
// text form, including millisecond dates and cover bytes.
void TestPlaylist::jsonRoundTripKeepsAllTenFields()
{
    const Playlist playlist = fullPlaylist();
    const auto written = playlist.toJson();
    QVERIFY(written.ok());
    const QByteArray text = QJsonDocument(written.value()).toJson(QJsonDocument::Compact);
    const auto read = Playlist::fromJson(QJsonDocument::fromJson(text).object());
    QVERIFY2(read.ok(), qPrintable(read.error()));
    const Playlist &back = read.value();

    QCOMPARE(back.id(), playlist.id());
    QCOMPARE(back.name(), playlist.name());
    QCOMPARE(back.description(), playlist.description());
    QCOMPARE(back.type(), playlist.type());
    QCOMPARE(back.coverURL(), playlist.coverURL());
    QCOMPARE(back.coverImageData(), playlist.coverImageData());
    QCOMPARE(back.createdAt(), playlist.createdAt());
    QCOMPARE(back.updatedAt(), playlist.updatedAt());
    QCOMPARE(back.songIds(), playlist.songIds());
    // Songs are checked by position: the second keeps its platform and picUrl, the first its name.
    QCOMPARE(back.onlineSongs().size(), 2);
    QCOMPARE(back.onlineSongs().at(1).platform(), MusicPlatform::kuwo);
    QCOMPARE(back.onlineSongs().at(1).picUrl(), u"p"_s);
    QCOMPARE(back.onlineSongs().at(0).name(), u"晴天"_s);
}

// Pins the stored forms: type and platform as raw values, the cover address as given, cover bytes
// as Base64 text, dates as seconds with their fraction, and ids as a string array.
void TestPlaylist::jsonUsesTheStoreForms()
{
    const QJsonObject json = fullPlaylist().toJson().value();
    QCOMPARE(json.value(u"type"_s), u"online"_s);
    QCOMPARE(json.value(u"coverURL"_s), u"https://example.org/covers/a%20b.jpg"_s);
    QCOMPARE(json.value(u"coverImageData"_s), u"/9j/AA=="_s);
    // 2024-01-02T03:04:05.678Z in seconds since 2001-01-01 UTC, fraction kept.
    QCOMPARE(json.value(u"createdAt"_s).toDouble(), 725857445.678);
    QCOMPARE(json.value(u"songIds"_s), QJsonArray({u"1"_s, u"BA7816BF8F01CFEA"_s}));
    QCOMPARE(json.value(u"onlineSongs"_s).toArray().at(0).toObject().value(u"platform"_s), u"netease"_s);
}

// With both cover fields absent, the object holds only the eight required keys, and an empty song
// list is still written as an empty array. Reading accepts the cover keys either missing or null.
void TestPlaylist::jsonLeavesOutAbsentCover()
{
    Playlist playlist = fullPlaylist();
    playlist.setCoverURL(std::nullopt);
    playlist.setCoverImageData(std::nullopt);
    playlist.setOnlineSongs({});
    const QJsonObject json = playlist.toJson().value();
    QCOMPARE(json.size(), 8);
    QCOMPARE(json.value(u"onlineSongs"_s), QJsonArray());

    const auto read = Playlist::fromJson(minimalPlaylistJson());
    QVERIFY2(read.ok(), qPrintable(read.error()));
    QVERIFY(!read.value().coverURL() && !read.value().coverImageData());
    QJsonObject withNulls = minimalPlaylistJson();
    withNulls.insert(u"coverURL"_s, QJsonValue::Null);
    withNulls.insert(u"coverImageData"_s, QJsonValue::Null);
    QVERIFY(Playlist::fromJson(withNulls).ok());
}

// Each of the eight required keys is refused both missing and null. Value-level rows follow: a
// wrong type spelling or kind, a non-string id, malformed songs, and cover values that are present
// but empty, unparsable or not Base64.
void TestPlaylist::jsonRefusesMissingOrUnreadableValues_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QJsonValue>("value"); // undefined removes the key

    // keys() of the minimal object drives the rows, so the set always matches what
    // minimalPlaylistJson writes.
    for (const QString &key : minimalPlaylistJson().keys()) {
        QTest::addRow("missing %s", qPrintable(key)) << key << QJsonValue(QJsonValue::Undefined);
        QTest::addRow("null %s", qPrintable(key)) << key << QJsonValue(QJsonValue::Null);
    }
    QTest::addRow("type in capitals") << u"type"_s << QJsonValue(u"Local"_s);
    QTest::addRow("type as number") << u"type"_s << QJsonValue(0);
    QTest::addRow("song id that is a number") << u"songIds"_s << QJsonValue(QJsonArray{u"1"_s, 2});
    QJsonObject songWithoutPicUrl = kNeteaseSong.toJson();
    songWithoutPicUrl.remove(u"picUrl"_s);
    QTest::addRow("online song without picUrl") << u"onlineSongs"_s << QJsonValue(QJsonArray{songWithoutPicUrl});
    QJsonObject songOnUnknownPlatform = kNeteaseSong.toJson();
    songOnUnknownPlatform.insert(u"platform"_s, u"spotify"_s);
    QTest::addRow("online song of unknown platform") << u"onlineSongs"_s << QJsonValue(QJsonArray{songOnUnknownPlatform});
    QTest::addRow("empty cover address") << u"coverURL"_s << QJsonValue(u""_s);
    QTest::addRow("unreadable cover address") << u"coverURL"_s << QJsonValue(u"http://[::1"_s);
    QTest::addRow("cover bytes not Base64") << u"coverImageData"_s << QJsonValue(u"***"_s);
    QTest::addRow("date as text") << u"createdAt"_s << QJsonValue(u"yesterday"_s);
}

void TestPlaylist::jsonRefusesMissingOrUnreadableValues()
{
    QFETCH(QString, key);
    QFETCH(QJsonValue, value);
    QJsonObject object = minimalPlaylistJson();
    if (value.isUndefined())
        object.remove(key);
    else
        object.insert(key, value);

    const auto read = Playlist::fromJson(object);
    QVERIFY(!read.ok());
    // The error must name the offending key, so a failure points at the field that caused it.
    QVERIFY2(read.error().contains(key), qPrintable(read.error()));
}

// A readable element followed by one missing updatedAt: the whole array is refused, and the error
// starts with the zero-based index of the broken element.
void TestPlaylist::storedArrayFailsAsAWhole()
{
    QJsonObject broken = minimalPlaylistJson();
    broken.remove(u"updatedAt"_s);
    const auto read = decodeJsonArray(QJsonArray{minimalPlaylistJson(), broken},
                                      [](const QJsonValue &json) { return Playlist::fromJson(json); });
    QVERIFY(!read.ok());
    QVERIFY2(read.error().startsWith(u"element 1: "_s), qPrintable(read.error()));
}

// Builds main around a QCoreApplication rather than a GUI application.
QTEST_GUILESS_MAIN(TestPlaylist)
#include "tst_playlist.moc"
