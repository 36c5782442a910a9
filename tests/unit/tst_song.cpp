#include "models/JsonArrayCoding.h"
#include "models/Song.h"
#include "models/SongListJson.h"
#include "platform/images/EncodedImage.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QTest>

#include <cmath>
#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace {

const QDateTime kOneAndAHalfSecondsAfterReference = QDateTime::fromString(u"2001-01-01T00:00:01.500Z"_s, Qt::ISODateWithMs);

Song songWithId(const QString &id, const QString &albumId = u"7"_s)
{
    return Song(Song::Source::MusicFolder, id, u"晴天"_s, u"周杰伦"_s, u"叶惠美"_s, albumId, 269.5, 3, kOneAndAHalfSecondsAfterReference);
}

QByteArray pngBytes()
{
    QImage image(4, 2, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Every field a song's JSON form keeps.
void compareStoredFields(const Song &back, const Song &song)
{
    QCOMPARE(back.id(), song.id());
    QCOMPARE(back.title(), song.title());
    QCOMPARE(back.artist(), song.artist());
    QCOMPARE(back.album(), song.album());
    QCOMPARE(back.albumId(), song.albumId());
    QCOMPARE(back.duration(), song.duration());
    QCOMPARE(back.trackNumber(), song.trackNumber());
    QCOMPARE(back.dateAdded(), song.dateAdded());
    QCOMPARE(back.embeddedLyrics(), song.embeddedLyrics());
    QCOMPARE(back.artworkData(), song.artworkData());
}

QJsonObject minimalSongJson()
{
    return QJsonObject{{u"id"_s, u"123"_s},      {u"title"_s, u"晴天"_s},  {u"artist"_s, u"周杰伦"_s},
                       {u"album"_s, u"叶惠美"_s}, {u"albumId"_s, u"7"_s},   {u"duration"_s, 269.5},
                       {u"trackNumber"_s, 3},     {u"dateAdded"_s, 1.5}};
}

} // namespace

class TestSong : public QObject
{
    Q_OBJECT

private slots:
    void equalityAndHashFollowTheIdAlone();
    void storedSongsGetTheirSourceOnceAtReading_data();
    void storedSongsGetTheirSourceOnceAtReading();
    void formattedDuration_data();
    void formattedDuration();
    void uiIdentityCountsCoverBytesAndUserPerceivedCharacters_data();
    void uiIdentityCountsCoverBytesAndUserPerceivedCharacters();
    void shortConstructorTakesDefaults();
    void copiesShareOneRecordUntilOneIsChanged();
    void lyricsAndCoverChangeOnlyTheChangedCopy_data();
    void lyricsAndCoverChangeOnlyTheChangedCopy();
    void embeddedArtworkDecodesOnlyImages();
    void musicLibraryTrackBecomesSong();
    void addressGivenIsAddressRead_data();
    void addressGivenIsAddressRead();
    void jsonLeavesOutAddressesAndAbsentValues_data();
    void jsonLeavesOutAddressesAndAbsentValues();
    void jsonRoundTripInEveryDateForm_data();
    void jsonRoundTripInEveryDateForm();
    void jsonDateFormsWriteTheirOwnShape_data();
    void jsonDateFormsWriteTheirOwnShape();
    void jsonRefusesMissingOrMistypedValues_data();
    void jsonRefusesMissingOrMistypedValues();
    void jsonReadsNullOptionalsAsAbsentAndIgnoresOtherKeys();
    void jsonWriteRefusesDurationsThatAreNotFinite_data();
    void jsonWriteRefusesDurationsThatAreNotFinite();
    void storedArrayFailsAsAWholeNamingTheElement();
    void storedListIsWhatTheJsonDocumentWrites_data();
    void storedListIsWhatTheJsonDocumentWrites();
    void storedListRefusesWhatASongRefuses_data();
    void storedListRefusesWhatASongRefuses();
};

void TestSong::equalityAndHashFollowTheIdAlone()
{
    Song first = songWithId(u"42"_s);
    Song renamed = songWithId(u"42"_s);
    renamed.setTitle(u"七里香"_s);
    renamed.setArtworkData(QByteArray("cover"));

    QVERIFY(first == renamed);
    QCOMPARE(qHash(first), qHash(renamed));
    QCOMPARE((QSet<Song>{first, renamed}).size(), 1);
    QVERIFY(!(first == songWithId(u"43"_s)));
}

void TestSong::storedSongsGetTheirSourceOnceAtReading_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("albumId");
    QTest::addColumn<Song::Source>("source");

    QTest::addRow("music library") << u"123456"_s << u"987"_s << Song::Source::MusicFolder;
    QTest::addRow("imported album key") << u"BA7816BF8F01CFEA"_s << u"album_0123"_s << Song::Source::Imported;
    QTest::addRow("older imported album key") << u"x"_s << u"imported_x"_s << Song::Source::Imported;
    QTest::addRow("bare prefix counts") << u"x"_s << u"album_"_s << Song::Source::Imported;
    QTest::addRow("prefix differs in case") << u"x"_s << u"Album_1"_s << Song::Source::MusicFolder;
    QTest::addRow("webdav id") << u"webdav_srv_%2Fa.mp3"_s << u"1"_s << Song::Source::WebDAV;
    QTest::addRow("webdav marker only counts in the id") << u"1"_s << u"webdav_1"_s << Song::Source::MusicFolder;
    QTest::addRow("webdav prefix differs in case") << u"WebDAV_1"_s << u"1"_s << Song::Source::MusicFolder;
    QTest::addRow("navidrome id") << u"navidrome_s_9"_s << u"navidrome_s_album_a"_s << Song::Source::Navidrome;
}

// The JSON form stores no source: reading it back works the source out from the id and album key,
// and the song then carries it as made.
void TestSong::storedSongsGetTheirSourceOnceAtReading()
{
    QFETCH(QString, id);
    QFETCH(QString, albumId);
    QFETCH(Song::Source, source);
    QCOMPARE(Song::storedSource(id, albumId), source);

    QJsonObject stored = minimalSongJson();
    stored.insert(u"id"_s, id);
    stored.insert(u"albumId"_s, albumId);
    const auto read = Song::fromJson(stored);
    QVERIFY2(read.ok(), qPrintable(read.error()));
    QCOMPARE(read.value().source(), source);
    QCOMPARE(read.value().isImported(), source == Song::Source::Imported);
    QCOMPARE(read.value().isWebDAV(), source == Song::Source::WebDAV);
}

void TestSong::formattedDuration_data()
{
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("text");

    QTest::addRow("zero") << 0.0 << u"0:00"_s;
    QTest::addRow("fraction is cut, not rounded") << 59.9 << u"0:59"_s;
    QTest::addRow("one minute") << 60.0 << u"1:00"_s;
    QTest::addRow("typical song") << 754.9 << u"12:34"_s;
    QTest::addRow("no hour field") << 3600.0 << u"60:00"_s;
    QTest::addRow("negative keeps the sign of the truncated seconds") << -5.5 << u"0:-5"_s;
    QTest::addRow("not a number") << std::nan("") << u"--:--"_s;
    QTest::addRow("infinite") << std::numeric_limits<double>::infinity() << u"--:--"_s;
    QTest::addRow("beyond 64-bit seconds") << 1e300 << u"--:--"_s;
    QTest::addRow("minutes beyond 32 bits") << 1e12 << u"--:--"_s;
}

void TestSong::formattedDuration()
{
    QFETCH(double, seconds);
    Song song = songWithId(u"1"_s);
    song.setDuration(seconds);
    QTEST(song.formattedDuration(), "text");
}

void TestSong::uiIdentityCountsCoverBytesAndUserPerceivedCharacters_data()
{
    QTest::addColumn<std::optional<QByteArray>>("cover");
    QTest::addColumn<std::optional<QString>>("lyrics");
    QTest::addColumn<QString>("identity");

    const std::optional<QByteArray> noCover;
    const std::optional<QString> noLyrics;
    QTest::addRow("cover and ascii lyrics") << std::optional(QByteArray(512, 'x')) << std::optional(u"abc"_s)
                                            << u"42|ad:512|ly:3"_s;
    QTest::addRow("neither") << noCover << noLyrics << u"42|ad:0|ly:0"_s;
    QTest::addRow("empty values count zero") << std::optional(QByteArray()) << std::optional(QString()) << u"42|ad:0|ly:0"_s;
    QTest::addRow("chinese") << noCover << std::optional(u"[00:01.00]你好"_s) << u"42|ad:0|ly:12"_s;
    QTest::addRow("combining accent is one character") << noCover << std::optional(u"e\u0301"_s) << u"42|ad:0|ly:1"_s;
    QTest::addRow("flag is one character") << noCover << std::optional(u"🇨🇳"_s) << u"42|ad:0|ly:1"_s;
    QTest::addRow("skin tone is one character") << noCover << std::optional(u"👍🏽"_s) << u"42|ad:0|ly:1"_s;
    QTest::addRow("CR LF is one character") << noCover << std::optional(u"a\r\nb"_s) << u"42|ad:0|ly:3"_s;
}

void TestSong::uiIdentityCountsCoverBytesAndUserPerceivedCharacters()
{
    QFETCH(std::optional<QByteArray>, cover);
    QFETCH(std::optional<QString>, lyrics);
    Song song = songWithId(u"42"_s);
    song.setArtworkData(cover);
    song.setEmbeddedLyrics(lyrics);
    QTEST(song.uiIdentity(), "identity");
}

void TestSong::shortConstructorTakesDefaults()
{
    const QDateTime before = QDateTime::currentDateTimeUtc();
    const Song song(Song::Source::MusicFolder, u"1"_s, u"t"_s, u"a"_s, u"al"_s, u"9"_s, 1.0);
    const QDateTime after = QDateTime::currentDateTimeUtc();

    QCOMPARE(song.trackNumber(), 0);
    QVERIFY(song.dateAdded() >= before && song.dateAdded() <= after);
    QVERIFY(!song.artworkURL() && !song.assetURL() && !song.embeddedLyrics() && !song.artworkData());
}

// A library of 20,000 songs is listed by its source, the merged catalogue and each screen: a
// copy must not duplicate the song's record.
void TestSong::copiesShareOneRecordUntilOneIsChanged()
{
    const Song original = songWithId(u"1"_s);
    Song copy = original;
    QCOMPARE(&copy.title(), &original.title());
    QCOMPARE(&copy.artworkURL(), &original.artworkURL());

    copy.setTitle(u"七里香"_s);
    QCOMPARE(copy.title(), u"七里香"_s);
    QCOMPARE(original.title(), u"晴天"_s);
    QVERIFY(&copy.album() != &original.album());
}

// Lyrics, cover bytes and a cover file's revision live apart from the rest of the record, made
// when the first of them is set: a copy changed there must leave the song it came from alone,
// whether that song had one of them or none.
void TestSong::lyricsAndCoverChangeOnlyTheChangedCopy_data()
{
    QTest::addColumn<bool>("originalHasLyrics");
    QTest::addRow("original with none of them") << false;
    QTest::addRow("original with lyrics") << true;
}

void TestSong::lyricsAndCoverChangeOnlyTheChangedCopy()
{
    QFETCH(bool, originalHasLyrics);
    Song original = songWithId(u"1"_s);
    if (originalHasLyrics)
        original.setEmbeddedLyrics(u"[00:01.00]故事的小黄花"_s);
    const QString identity = original.uiIdentity();

    Song copy = original;
    copy.setEmbeddedLyrics(u"[00:02.00]从出生那年就飘着"_s);
    copy.setArtworkData(pngBytes());
    copy.setArtworkRevision(u"abc"_s);
    QCOMPARE(copy.embeddedLyrics(), u"[00:02.00]从出生那年就飘着"_s);
    QCOMPARE(copy.artworkData(), pngBytes());
    QCOMPARE(copy.artworkRevision(), u"abc"_s);

    QCOMPARE(original.embeddedLyrics().has_value(), originalHasLyrics);
    QVERIFY(!original.artworkData());
    QVERIFY(original.artworkRevision().isEmpty());
    QCOMPARE(original.uiIdentity(), identity);
}

void TestSong::embeddedArtworkDecodesOnlyImages()
{
    Song song = songWithId(u"1"_s);
    QVERIFY(!EncodedImage::decode(song.artworkData()));
    song.setArtworkData(pngBytes());
    QCOMPARE(EncodedImage::decode(song.artworkData())->size(), QSize(4, 2));
    song.setArtworkData(QByteArray("not an image"));
    QVERIFY(!EncodedImage::decode(song.artworkData()));
}

void TestSong::musicLibraryTrackBecomesSong()
{
    MediaItem item;
    item.persistentID = std::numeric_limits<quint64>::max();
    item.albumPersistentID = 1ULL << 63;
    item.title = QString(); // an empty tag is a value, not a missing one
    item.playbackDuration = 201.25;
    item.albumTrackNumber = 4;
    item.dateAdded = kOneAndAHalfSecondsAfterReference;
    item.assetPath = u"/music/a.flac"_s;

    SharedTexts texts;
    const Song song = Song::fromMediaItem(item, texts);
    QCOMPARE(song.id(), u"18446744073709551615"_s);
    QCOMPARE(song.albumId(), u"9223372036854775808"_s);
    QCOMPARE(song.title(), QString());
    QCOMPARE(song.artist(), u"未知艺术家"_s);
    QCOMPARE(song.album(), u"未知专辑"_s);
    QCOMPARE(song.duration(), 201.25);
    QCOMPARE(song.trackNumber(), 4);
    QCOMPARE(song.dateAdded(), kOneAndAHalfSecondsAfterReference);
    QCOMPARE(song.assetURL(), QUrl::fromLocalFile(u"/music/a.flac"_s));
    QVERIFY(!song.artworkURL() && !song.embeddedLyrics() && !song.artworkData());

    item.title.reset();
    QCOMPARE(Song::fromMediaItem(item, texts).title(), u"未知歌曲"_s);
}

// A local file's address is kept as its path alone: every other address, and every file
// address its path would not make again, must come back whole, or a server song would lose
// its credentials and a shared-drive file its host.
void TestSong::addressGivenIsAddressRead_data()
{
    QTest::addColumn<QUrl>("address");
    QTest::addRow("local file") << QUrl::fromLocalFile(u"/music/a.flac"_s);
    QTest::addRow("local file, Chinese name, spaces and a percent sign")
        << QUrl::fromLocalFile(u"/音乐/周杰伦 - 晴天 100%.mp3"_s);
    QTest::addRow("local file named like an escape") << QUrl::fromLocalFile(u"/music/%41.mp3"_s);
    QTest::addRow("file address with a host") << QUrl(u"file://nas/share/a.flac"_s);
    QTest::addRow("file address with a query") << QUrl(u"file:///music/a.flac?x=1"_s);
    QTest::addRow("file address with a fragment") << QUrl(u"file:///music/a.flac#t=3"_s);
    QTest::addRow("file address written with escapes") << QUrl(u"file:///music/%E6%99%B4.flac"_s);
    QTest::addRow("server address with credentials") << QUrl(u"https://user:p%40ss@dav.example.org/音乐/a.flac"_s);
}

void TestSong::addressGivenIsAddressRead()
{
    QFETCH(QUrl, address);
    const Song made(Song::Source::WebDAV, u"webdav_1"_s, u"t"_s, u"a"_s, u"al"_s, u"9"_s, 1.0, 0,
                    kOneAndAHalfSecondsAfterReference, std::nullopt, address);
    QCOMPARE(made.assetURL(), std::optional<QUrl>(address));
    QCOMPARE(made.assetURL()->toString(QUrl::FullyEncoded), address.toString(QUrl::FullyEncoded));
    QCOMPARE(made.assetURL()->userName(), address.userName());
    QCOMPARE(made.assetURL()->password(), address.password());

    Song changed = songWithId(u"2"_s);
    changed.setAssetURL(address);
    QCOMPARE(changed.assetURL(), std::optional<QUrl>(address));
    changed.setAssetURL(std::nullopt);
    QVERIFY(!changed.assetURL());
}

void TestSong::jsonLeavesOutAddressesAndAbsentValues_data()
{
    QTest::addColumn<Song>("song");
    QTest::addColumn<QStringList>("keys");

    const QStringList required{u"album"_s,   u"albumId"_s, u"artist"_s,      u"dateAdded"_s,
                               u"duration"_s, u"id"_s,     u"title"_s, u"trackNumber"_s};
    Song bare = songWithId(u"1"_s);
    bare.setArtworkURL(QUrl(u"https://example.org/c.jpg"_s));
    bare.setAssetURL(QUrl(u"https://u:p@example.org/a.mp3"_s));
    QTest::addRow("without lyrics and cover") << bare << required;

    Song full = bare;
    full.setEmbeddedLyrics(u"[00:01.00]你好"_s);
    full.setArtworkData(QByteArray("\x00\xff", 2));
    QStringList all = required;
    all << u"artworkData"_s << u"embeddedLyrics"_s;
    all.sort();
    QTest::addRow("with lyrics and cover") << full << all;
}

void TestSong::jsonLeavesOutAddressesAndAbsentValues()
{
    QFETCH(Song, song);
    const auto json = song.toJson();
    QVERIFY2(json.ok(), qPrintable(json.error()));
    QTEST(json.value().keys(), "keys");
}

void TestSong::jsonRoundTripInEveryDateForm_data()
{
    QTest::addColumn<JsonDateForm>("form");
    QTest::addRow("seconds since 2001") << JsonDateForm::SecondsSinceReferenceDate;
    QTest::addRow("seconds since 1970") << JsonDateForm::SecondsSince1970;
    QTest::addRow("ISO 8601") << JsonDateForm::Iso8601;
}

void TestSong::jsonRoundTripInEveryDateForm()
{
    QFETCH(JsonDateForm, form);
    Song song(Song::Source::WebDAV, u"webdav_1_%2F歌.flac"_s, u"晴天 🎵"_s, u"周杰伦"_s, QString(), u"album_X"_s, 269.123, -2,
              QDateTime::fromString(u"2024-02-29T23:59:59Z"_s, Qt::ISODate), QUrl(u"file:///c.jpg"_s),
              QUrl(u"file:///a.mp3"_s), u"[00:01.00]你好\r\n"_s, QByteArray("\x00\x01\xfe\xff", 4));

    const auto written = song.toJson(form);
    QVERIFY(written.ok());
    const QByteArray text = QJsonDocument(written.value()).toJson(QJsonDocument::Compact);
    const auto read = Song::fromJson(QJsonDocument::fromJson(text).object(), form);
    QVERIFY2(read.ok(), qPrintable(read.error()));
    const Song &back = read.value();

    compareStoredFields(back, song);
    QVERIFY(!back.artworkURL() && !back.assetURL());
}

void TestSong::jsonDateFormsWriteTheirOwnShape_data()
{
    QTest::addColumn<JsonDateForm>("form");
    QTest::addColumn<QJsonValue>("stored");

    QTest::addRow("seconds since 2001 keep their fraction") << JsonDateForm::SecondsSinceReferenceDate << QJsonValue(1.5);
    QTest::addRow("seconds since 1970") << JsonDateForm::SecondsSince1970 << QJsonValue(978307201.5);
    QTest::addRow("ISO 8601") << JsonDateForm::Iso8601 << QJsonValue(u"2001-01-01T00:00:01Z"_s);
}

void TestSong::jsonDateFormsWriteTheirOwnShape()
{
    QFETCH(JsonDateForm, form);
    QFETCH(QJsonValue, stored);
    QTEST(songWithId(u"1"_s).toJson(form).value().value(u"dateAdded"_s), "stored");

    QJsonObject object = minimalSongJson();
    object.insert(u"dateAdded"_s, stored);
    const auto read = Song::fromJson(object, form);
    QVERIFY2(read.ok(), qPrintable(read.error()));
    const qint64 expectedMSecs = form == JsonDateForm::Iso8601 ? 978307201000 : 978307201500;
    QCOMPARE(read.value().dateAdded().toMSecsSinceEpoch(), expectedMSecs);
}

void TestSong::jsonRefusesMissingOrMistypedValues_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QJsonValue>("value"); // undefined removes the key

    for (const QString &key : minimalSongJson().keys()) {
        QTest::addRow("missing %s", qPrintable(key)) << key << QJsonValue(QJsonValue::Undefined);
        QTest::addRow("null %s", qPrintable(key)) << key << QJsonValue(QJsonValue::Null);
    }
    QTest::addRow("id as number") << u"id"_s << QJsonValue(123);
    QTest::addRow("duration as text") << u"duration"_s << QJsonValue(u"269"_s);
    QTest::addRow("track number with fraction") << u"trackNumber"_s << QJsonValue(3.5);
    QTest::addRow("track number beyond 64 bits") << u"trackNumber"_s << QJsonValue(1e30);
    QTest::addRow("track number as text") << u"trackNumber"_s << QJsonValue(u"3"_s);
    QTest::addRow("date as text") << u"dateAdded"_s << QJsonValue(u"2001-01-01"_s);
    QTest::addRow("date beyond any calendar") << u"dateAdded"_s << QJsonValue(1e300);
    QTest::addRow("lyrics as array") << u"embeddedLyrics"_s << QJsonValue(QJsonArray{u"a"_s});
    QTest::addRow("cover bytes not Base64") << u"artworkData"_s << QJsonValue(u"@@not base64@@"_s);
}

void TestSong::jsonRefusesMissingOrMistypedValues()
{
    QFETCH(QString, key);
    QFETCH(QJsonValue, value);
    QJsonObject object = minimalSongJson();
    if (value.isUndefined())
        object.remove(key);
    else
        object.insert(key, value);

    const auto read = Song::fromJson(object);
    QVERIFY(!read.ok());
    QVERIFY2(read.error().contains(key), qPrintable(read.error()));
}

void TestSong::jsonReadsNullOptionalsAsAbsentAndIgnoresOtherKeys()
{
    QJsonObject object = minimalSongJson();
    object.insert(u"embeddedLyrics"_s, QJsonValue::Null);
    object.insert(u"artworkData"_s, QJsonValue::Null);
    object.insert(u"assetURL"_s, u"file:///a.mp3"_s);
    object.insert(u"artworkURL"_s, u"file:///c.jpg"_s);
    object.insert(u"rating"_s, 5);

    const auto read = Song::fromJson(object);
    QVERIFY2(read.ok(), qPrintable(read.error()));
    QVERIFY(!read.value().embeddedLyrics() && !read.value().artworkData());
    QVERIFY(!read.value().assetURL() && !read.value().artworkURL());
    QVERIFY(!Song::fromJson(QJsonValue(u"a song"_s)).ok());
}

void TestSong::jsonWriteRefusesDurationsThatAreNotFinite_data()
{
    QTest::addColumn<double>("duration");
    QTest::addRow("NaN") << std::nan("");
    QTest::addRow("infinity") << std::numeric_limits<double>::infinity();
    QTest::addRow("negative infinity") << -std::numeric_limits<double>::infinity();
}

void TestSong::jsonWriteRefusesDurationsThatAreNotFinite()
{
    QFETCH(double, duration);
    Song song = songWithId(u"1"_s);
    song.setDuration(duration);
    const auto written = song.toJson();
    QVERIFY(!written.ok());
    QVERIFY(written.error().contains(u"duration"_s));
}

void TestSong::storedArrayFailsAsAWholeNamingTheElement()
{
    QJsonObject broken = minimalSongJson();
    broken.remove(u"trackNumber"_s);
    const QJsonArray array{minimalSongJson(), broken};
    const auto decode = [](const QJsonValue &value) { return Song::fromJson(value); };

    const auto read = decodeJsonArray(array, decode);
    QVERIFY(!read.ok());
    QVERIFY2(read.error().startsWith(u"element 1: "_s), qPrintable(read.error()));
    QCOMPARE(decodeJsonArray(QJsonArray{minimalSongJson(), minimalSongJson()}, decode).value().size(), 2);
}

void TestSong::storedListIsWhatTheJsonDocumentWrites_data()
{
    QTest::addColumn<Song>("song");

    const auto named = [](const QString &title) {
        return Song(Song::Source::WebDAV, u"webdav_1_"_s + title, title, u"WebDAV - "_s + title, title, u"webdav_1"_s, 0,
                    0, kOneAndAHalfSecondsAfterReference);
    };
    QTest::addRow("quotes and backslashes") << named(u"say \"hi\" \\ C:\\music\\ / '"_s);
    QTest::addRow("control characters") << named(QString::fromUtf16(u"\u0001\b\f\n\r\t\u001f\u007f end"));
    QTest::addRow("Chinese and a pair of surrogates") << named(u"周杰伦 晴天 🎵𝄞 é"_s);
    QTest::addRow("surrogates without their pair")
        << named(QString(QChar(0xd800)) + u"a"_s + QChar(0xdc00) + QChar(0xdbff) + QChar(0xd800));
    QTest::addRow("empty texts") << Song(Song::Source::WebDAV, QString(), QString(), QString(), QString(), QString(),
                                         0, 0, kOneAndAHalfSecondsAfterReference);
    Song filled(Song::Source::WebDAV, u"webdav_1_%2Fa.flac"_s, u"a"_s, u"b"_s, u"c"_s, u"d"_s, 269.123, -2,
                QDateTime::fromString(u"2024-02-29T23:59:59.250Z"_s, Qt::ISODateWithMs), std::nullopt, std::nullopt,
                u"[00:01.00]你好\r\n\"x\""_s, QByteArray("\x00\x01\xfe\xff", 4));
    QTest::addRow("lyrics, cover and fractions") << filled;
    QTest::addRow("large and small numbers")
        << Song(Song::Source::WebDAV, u"x"_s, u"x"_s, u"x"_s, u"x"_s, u"x"_s, 1e21, std::numeric_limits<qint64>::max(),
                QDateTime::fromString(u"1969-12-31T23:59:59.001Z"_s, Qt::ISODateWithMs));
    QTest::addRow("tiny duration, far date")
        << Song(Song::Source::WebDAV, u"x"_s, u"x"_s, u"x"_s, u"x"_s, u"x"_s, 1e-7, -1,
                QDateTime::fromString(u"9999-12-31T23:59:59.999Z"_s, Qt::ISODateWithMs));
}

void TestSong::storedListIsWhatTheJsonDocumentWrites()
{
    QFETCH(Song, song);
    const QList<Song> songs{song, songWithId(u"2"_s)};

    const std::optional<QByteArray> written = SongListJson::write(songs);
    QVERIFY(written);
    const auto tree = encodeJsonArray(songs, [](const Song &each) { return each.toJson(); });
    QCOMPARE(*written, QJsonDocument(tree.value()).toJson(QJsonDocument::Compact));

    // Stored lists are read back as they always were.
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(*written, &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    const auto read = decodeJsonArray(document.array(), [](const QJsonValue &value) { return Song::fromJson(value); });
    QVERIFY2(read.ok(), qPrintable(read.error()));
    QCOMPARE(read.value().size(), 2);
    const Song &back = read.value().constFirst();
    compareStoredFields(back, song);
}

void TestSong::storedListRefusesWhatASongRefuses_data()
{
    QTest::addColumn<double>("duration");
    QTest::addColumn<QDateTime>("dateAdded");
    QTest::addRow("infinite duration") << std::numeric_limits<double>::infinity() << kOneAndAHalfSecondsAfterReference;
    QTest::addRow("duration not a number") << std::numeric_limits<double>::quiet_NaN()
                                           << kOneAndAHalfSecondsAfterReference;
    QTest::addRow("invalid date") << 1.0 << QDateTime();
}

void TestSong::storedListRefusesWhatASongRefuses()
{
    QFETCH(double, duration);
    QFETCH(QDateTime, dateAdded);
    const Song refused(Song::Source::WebDAV, u"x"_s, u"x"_s, u"x"_s, u"x"_s, u"x"_s, duration, 0, dateAdded);
    QVERIFY(!refused.toJson().ok());
    QVERIFY(!SongListJson::write({songWithId(u"1"_s), refused}));
}

QTEST_GUILESS_MAIN(TestSong)
#include "tst_song.moc"
