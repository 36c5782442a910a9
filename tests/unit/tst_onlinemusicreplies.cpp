/*
 * Checks the strict decoders for the online catalogue's search, aggregate search, chart list and
 * chart song replies, and the two readers of play-address replies. Most checks are data-driven
 * pairs: a `_data` slot builds rows of raw reply bytes with the expected outcome, and the slot of
 * the same name fetches each row, decodes it and compares. The decoders return a result whose
 * `ok()` separates success from failure, with `error()` holding a message and `value()` the
 * decoded tree of optional members. The play-address readers instead return a `Reading` that
 * carries an outcome and an address.
 */
#include "models/TopList.h"
#include "models/TopListSongsResponse.h"
#include "models/TopListsResponse.h"
#include "services/online/AggregateSearchResponse.h"
#include "services/online/OnlineMusicSearchResponse.h"
#include "services/online/PlayAddressReply.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

// The strict reading of the online catalogue's replies and of its play-address replies.
class TestOnlineMusicReplies : public QObject
{
    Q_OBJECT

private slots:
    void searchReplies_data();
    void searchReplies();
    void aggregateRepliesReadTheSameItems();
    void chartListReplies_data();
    void chartListReplies();
    void chartSongReplies_data();
    void chartSongReplies();
    void chartFromItem();
    void serviceReadingOfPlayAddresses_data();
    void serviceReadingOfPlayAddresses();
    void playerReadingOfPlayAddresses_data();
    void playerReadingOfPlayAddresses();
};

void TestOnlineMusicReplies::searchReplies_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("decodes");
    QTest::addColumn<int>("results"); // -1: no results array (or no data)

    // The second item has no album or url and carries a nested object the decoder does not know,
    // so one body shows both that unknown keys are skipped and that absent optional keys are
    // accepted.
    const QByteArray good = R"j({"code":200,"message":"ok","data":{"keyword":"晴天","total":2,"results":[
        {"id":"186016","name":"晴天","artist":"周杰伦","album":"叶惠美","url":"http://x/1.mp3","platform":"netease"},
        {"id":"k1","name":"稻香","artist":"周杰伦","extra":{"nested":[1,2]}}]}})j";
    QTest::addRow("two items, unknown keys ignored") << good << true << 2;
    QTest::addRow("empty results") << R"j({"data":{"results":[]}})j"_ba << true << 0;
    // A null `data` and a missing `data` both decode successfully, with `data` left empty, which
    // the -1 in the results column encodes.
    QTest::addRow("data null") << R"j({"code":200,"data":null})j"_ba << true << -1;
    QTest::addRow("data missing") << R"j({"code":500,"message":"服务器错误"})j"_ba << true << -1;
    QTest::addRow("results missing") << R"j({"data":{"keyword":"x"}})j"_ba << true << -1;
    QTest::addRow("optional keys null") << R"j({"code":null,"data":{"total":null,"results":[{"id":"1","name":"a","artist":"b","album":null,"platform":null}]}})j"_ba << true << 1;
    // One wrongly typed item rejects the whole reply even though the first item is valid; for
    // failing rows only the error text is checked, and the results column is not read.
    QTest::addRow("id as a number") << R"j({"data":{"results":[{"id":"1","name":"a","artist":"b"},{"id":2,"name":"a","artist":"b"}]}})j"_ba << false << 0;
    QTest::addRow("artist missing") << R"j({"data":{"results":[{"id":"1","name":"a"}]}})j"_ba << false << 0;
    QTest::addRow("name null") << R"j({"data":{"results":[{"id":"1","name":null,"artist":"b"}]}})j"_ba << false << 0;
    // `code` and `total` must be JSON integers: text, as here, or a fraction, as in the next two
    // rows, fails the decode.
    QTest::addRow("code as text") << R"j({"code":"200","data":{"results":[]}})j"_ba << false << 0;
    QTest::addRow("code with a fraction") << R"j({"code":200.5,"data":{"results":[]}})j"_ba << false << 0;
    QTest::addRow("total as text") << R"j({"data":{"total":"2","results":[]}})j"_ba << false << 0;
    QTest::addRow("album as a number") << R"j({"data":{"results":[{"id":"1","name":"a","artist":"b","album":7}]}})j"_ba << false << 0;
    // A member is type-checked even when nothing reads it.
    QTest::addRow("url unused but mistyped") << R"j({"data":{"results":[{"id":"1","name":"a","artist":"b","url":false}]}})j"_ba << false << 0;
    QTest::addRow("results not an array") << R"j({"data":{"results":{}}})j"_ba << false << 0;
    QTest::addRow("item not an object") << R"j({"data":{"results":["1"]}})j"_ba << false << 0;
    QTest::addRow("data an array") << R"j({"data":[]})j"_ba << false << 0;
    QTest::addRow("top level array") << R"j([{"data":{"results":[]}}])j"_ba << false << 0;
    // Non-JSON, empty and cut-off bodies must each fail with a non-empty error rather than yield
    // an empty reply.
    QTest::addRow("not JSON") << "<html>502 Bad Gateway</html>"_ba << false << 0;
    QTest::addRow("empty body") << QByteArray() << false << 0;
    QTest::addRow("truncated") << R"j({"data":{"results":[{"id":"1")j"_ba << false << 0;
}

void TestOnlineMusicReplies::searchReplies()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, decodes);
    QFETCH(int, results);

    const auto reply = OnlineMusicSearchResponse::decode(body);
    QCOMPARE(reply.ok(), decodes);
    if (!decodes) {
        QVERIFY(!reply.error().isEmpty());
        return;
    }
    // Both `data` and `results` are optional, so a results array counts as present only when both
    // are set; this is compared against results >= 0.
    const bool hasResults = reply.value().data && reply.value().data->results;
    QCOMPARE(hasResults, results >= 0);
    if (hasResults)
        QCOMPARE(reply.value().data->results->size(), results);
}

void TestOnlineMusicReplies::aggregateRepliesReadTheSameItems()
{
    const auto reply = AggregateSearchResponse::decode(
        R"j({"code":200,"data":{"keyword":"告白气球","results":[
            {"id":"001","name":"告白气球","artist":"周杰伦","platform":"QQ"},
            {"id":"002","name":"告白气球 (Live)","artist":"周杰伦","album":"","platform":"kuwo"}]}})j");
    QVERIFY2(reply.ok(), qPrintable(reply.error()));
    const QList<OnlineMusicItem> &items = *reply.value().data->results;
    QCOMPARE(items.size(), 2);
    // A platform name is kept as sent; which platform the song belongs to is the service's rule.
    QCOMPARE(items.at(0).platform, u"QQ"_s);
    // An absent album stays an empty optional, while the second item's empty string is a present
    // album with empty text; the decoder keeps that distinction.
    QVERIFY(!items.at(0).album);
    QCOMPARE(items.at(1).album, QString(u""_s));
    QCOMPARE(items.at(1).name, u"告白气球 (Live)"_s);

    // `keyword` must be text; a number fails the decode even with no results member present.
    QVERIFY(!AggregateSearchResponse::decode(R"j({"data":{"keyword":3}})j").ok());
}

void TestOnlineMusicReplies::chartListReplies_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("decodes");
    QTest::addColumn<QStringList>("frequencies"); // of the decoded items

    // `displayFrequency` keeps sent text, substitutes the default text when the key is missing or
    // null, and leaves an empty string empty rather than replacing it.
    QTest::addRow("frequencies present, missing, null, empty")
        << R"j({"code":200,"data":{"list":[
               {"id":"19723756","name":"飙升榜","updateFrequency":"每天更新"},
               {"id":"3779629","name":"新歌榜"},
               {"id":"2884035","name":"原创榜","updateFrequency":null},
               {"id":"991319590","name":"说唱榜","updateFrequency":""}]}})j"_ba
        << true << QStringList{u"每天更新"_s, u"定期更新"_s, u"定期更新"_s, QString()};
    QTest::addRow("empty list") << R"j({"data":{"list":[]}})j"_ba << true << QStringList{};
    QTest::addRow("id as a number") << R"j({"data":{"list":[{"id":93,"name":"榜"}]}})j"_ba << false << QStringList{};
    QTest::addRow("frequency as a number") << R"j({"data":{"list":[{"id":"1","name":"榜","updateFrequency":7}]}})j"_ba << false << QStringList{};
}

void TestOnlineMusicReplies::chartListReplies()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, decodes);
    QFETCH(QStringList, frequencies);

    const auto reply = TopListsResponse::decode(body);
    QCOMPARE(reply.ok(), decodes);
    if (!decodes)
        return;
    QStringList shown;
    // Only rows that decode reach this point, and each of them carries both `data` and `list`, so
    // the dereference is reached only with both present.
    for (const TopListItem &item : *reply.value().data->list)
        shown << item.displayFrequency();
    QCOMPARE(shown, frequencies);
}

void TestOnlineMusicReplies::chartSongReplies_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("decodes");

    QTest::addRow("artist and types optional")
        << R"j({"data":{"source":"kuwo","list":[{"id":"1","name":"孤勇者","artist":"陈奕迅","types":["320k","flac"]},{"id":"2","name":"无名"}]}})j"_ba
        << true;
    // Every element of `types` must be a string; one number rejects the reply.
    QTest::addRow("number among the types") << R"j({"data":{"list":[{"id":"1","name":"a","types":["320k",128]}]}})j"_ba << false;
    QTest::addRow("source as a number") << R"j({"data":{"source":1,"list":[]}})j"_ba << false;
    QTest::addRow("artist as an array") << R"j({"data":{"list":[{"id":"1","name":"a","artist":["x"]}]}})j"_ba << false;
}

void TestOnlineMusicReplies::chartSongReplies()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, decodes);
    const auto reply = TopListSongsResponse::decode(body);
    QCOMPARE(reply.ok(), decodes);
    if (decodes) {
        // Only the first row decodes, so indexes 0 and 1 are its two songs: the first has artist
        // and types, and the second has neither.
        const QList<TopListSongItem> &songs = *reply.value().data->list;
        QCOMPARE(songs.at(0).artist, u"陈奕迅"_s);
        QCOMPARE(songs.at(0).types, QStringList({u"320k"_s, u"flac"_s}));
        QVERIFY(!songs.at(1).artist);
    }
}

void TestOnlineMusicReplies::chartFromItem()
{
    // With no frequency in the item, `TopList` falls back to the same default text that
    // `displayFrequency` gives; the platform comes from the second argument, not the item.
    const TopList chart(TopListItem{u"93"_s, u"酷我飙升榜"_s, std::nullopt}, MusicPlatform::kuwo);
    QCOMPARE(chart.id(), u"93"_s);
    QCOMPARE(chart.name(), u"酷我飙升榜"_s);
    QCOMPARE(chart.updateFrequency(), u"定期更新"_s);
    QCOMPARE(chart.platform(), MusicPlatform::kuwo);
}

void TestOnlineMusicReplies::serviceReadingOfPlayAddresses_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("address");

    using O = PlayAddressReply::Outcome;
    // A JSON `url` is taken only when it is an http or https address; other text, or another
    // scheme as in the next two rows, gives `NoAddress`.
    QTest::addRow("JSON url") << R"j({"url":"https://cdn.example.org/a.mp3?k=1","br":"320k"})j"_ba << int(O::Address) << u"https://cdn.example.org/a.mp3?k=1"_s;
    QTest::addRow("JSON url not an address") << R"j({"url":"not an address"})j"_ba << int(O::NoAddress) << QString();
    QTest::addRow("JSON url of another scheme") << R"j({"url":"file:///etc/passwd"})j"_ba << int(O::NoAddress) << QString();
    // Not an object of texts: the whole body is the address, and that fails.
    QTest::addRow("JSON with a number member") << R"j({"url":"https://cdn.example.org/a.mp3","size":3})j"_ba << int(O::NoAddress) << QString();
    // The trailing CR LF is trimmed before the text is read as an address.
    QTest::addRow("plain text with a line break") << "https://cdn.example.org/b.flac\r\n"_ba << int(O::Address) << u"https://cdn.example.org/b.flac"_s;
    QTest::addRow("empty body") << QByteArray() << int(O::NoAddress) << QString();
    QTest::addRow("error page") << "<h1>404</h1>"_ba << int(O::NoAddress) << QString();
    // Bytes that are not valid UTF-8 give `Unreadable`, which keeps a bad encoding apart from a
    // readable body without an address.
    QTest::addRow("not UTF-8") << "\xff\xfe\x00h"_ba << int(O::Unreadable) << QString();
}

void TestOnlineMusicReplies::serviceReadingOfPlayAddresses()
{
    QFETCH(QByteArray, body);
    QFETCH(int, outcome);
    QFETCH(QString, address);
    // `readServiceReply` sees only the body; the enum is stored and compared as int because the
    // column is declared as int.
    const PlayAddressReply::Reading reading = PlayAddressReply::readServiceReply(body);
    QCOMPARE(int(reading.outcome), outcome);
    QCOMPARE(reading.address.toString(), address);
}

void TestOnlineMusicReplies::playerReadingOfPlayAddresses_data()
{
    QTest::addColumn<QString>("finalAddress");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("address");

    using O = PlayAddressReply::Outcome;
    // Matches the requested address built in the test slot, so rows that pass it as the final
    // address model a request that was not redirected.
    const QString api = u"https://api.example.org/api/?source=qq&id=1&type=url&br=320k"_s;
    // When the final address differs from the requested one, the final address is the answer and
    // the binary body is never read.
    QTest::addRow("redirect, body ignored") << u"http://cdn.example.org/a.mp3"_s << "ID3\x03binary"_ba << int(O::Address) << u"http://cdn.example.org/a.mp3"_s;
    // A final address equal to the request means the body is read, here as plain text.
    QTest::addRow("redirect back to the same address") << api << "https://cdn.example.org/c.mp3"_ba << int(O::Address) << u"https://cdn.example.org/c.mp3"_s;
    // Unlike the service reader, the player reader accepts a JSON object with a number beside
    // `url`.
    QTest::addRow("JSON url beside a number") << api << R"j({"code":200,"url":"https://cdn.example.org/a.mp3"})j"_ba << int(O::Address) << u"https://cdn.example.org/a.mp3"_s;
    // A JSON `url` with a non-http scheme is `Refused`, whereas a bad scheme in plain text below
    // ends as `Unreadable`.
    QTest::addRow("JSON url of another scheme") << api << R"j({"url":"ftp://cdn.example.org/a.mp3"})j"_ba << int(O::Refused) << QString();
    // A `url` that is not text makes the reader try the body as plain text, and that fails too,
    // giving `Unreadable`.
    QTest::addRow("JSON url a number, text tried next") << api << R"j({"url":5})j"_ba << int(O::Unreadable) << QString();
    QTest::addRow("JSON array") << api << R"j(["https://cdn.example.org/a.mp3"])j"_ba << int(O::Unreadable) << QString();
    QTest::addRow("bare JSON string") << api << R"j("https://cdn.example.org/a.mp3")j"_ba << int(O::Unreadable) << QString();
    QTest::addRow("text with a trailing line break") << api << "https://cdn.example.org/a.mp3\n"_ba << int(O::Address) << u"https://cdn.example.org/a.mp3"_s;
    // The plain-text scheme check is exact and case-sensitive, so capitals and look-alike schemes
    // are both rejected.
    QTest::addRow("text in capitals") << api << "HTTPS://cdn.example.org/a.mp3"_ba << int(O::Unreadable) << QString();
    QTest::addRow("text of a look-alike scheme") << api << "httpx://cdn.example.org/a.mp3"_ba << int(O::Unreadable) << QString();
    QTest::addRow("empty body") << api << QByteArray() << int(O::Unreadable) << QString();
}

void TestOnlineMusicReplies::playerReadingOfPlayAddresses()
{
    QFETCH(QString, finalAddress);
    QFETCH(QByteArray, body);
    QFETCH(int, outcome);
    QFETCH(QString, address);
    // Must equal `api` in the data slot; otherwise the "redirect back to the same address" row
    // would count as a redirect.
    const QUrl requested(u"https://api.example.org/api/?source=qq&id=1&type=url&br=320k"_s);
    const PlayAddressReply::Reading reading = PlayAddressReply::readPlayerReply(requested, QUrl(finalAddress), body);
    QCOMPARE(int(reading.outcome), outcome);
    QCOMPARE(reading.address.toString(), address);
}

// Runs the tests without a GUI application; the moc include that follows is needed because the
// Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestOnlineMusicReplies)
#include "tst_onlinemusicreplies.moc"
