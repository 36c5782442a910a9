/*
 * Checks the Navidrome records and helpers against fixed inputs: how a server record builds its
 * API base address and round-trips through JSON, how strictly Subsonic reply bodies decode, how
 * structured lyrics become LRC text, how requests are signed with a salted MD5 token, how failed
 * replies map to messages, and how song ids split. The helpers below fix the server id, name, user
 * and enabled flag, so records built twice compare equal. Data-driven cases list their rows in a
 * _data slot, and the matching slot fetches and checks each row.
 */
#include "models/NavidromeConfig.h"
#include "models/SubsonicReply.h"
#include "services/navidrome/NavidromeSongId.h"
#include "services/navidrome/SubsonicRequestSigner.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QTest>
#include <QUrlQuery>

using namespace Qt::Literals::StringLiterals;

namespace {

const QUuid kServerId = QUuid::fromString(u"3f2504e0-4f89-11d3-9a0c-0305e82c3301"_s);

// Builds an enabled record with the fixed id and name and no sync date; only the address, API path
// and user vary between tests.
NavidromeConfig config(const QString &serverURL, const QString &apiBasePath = u"/rest"_s,
                       const QString &username = u"alice"_s)
{
    return NavidromeConfig(kServerId, u"家里"_s, serverURL, apiBasePath, username, true, std::nullopt);
}

// Wraps a reply object under the "subsonic-response" key, the only top-level key the decoders
// accept, as the "top key spelled otherwise" row shows.
QByteArray reply(const QString &replyObject)
{
    return (u"{\"subsonic-response\":"_s + replyObject + u"}"_s).toUtf8();
}

// Keeps the query items in their order and fully decoded, so comparisons check both the order the
// signer writes and the plain values.
QList<std::pair<QString, QString>> queryOf(const QUrl &url)
{
    QList<std::pair<QString, QString>> items;
    for (const auto &item : QUrlQuery(url).queryItems(QUrl::FullyDecoded))
        items.append({item.first, item.second});
    return items;
}

} // namespace

// One slot pair per data-driven case; the groups cover server records, reply decoding, request
// signing and song ids in turn.
class TestNavidromeRecords : public QObject
{
    Q_OBJECT

private slots:
    void apiBaseURL_data();
    void apiBaseURL();
    void configJsonRoundTripAndStrictness();
    void configEqualityCoversEveryField();

    void repliesDecodeStrictly_data();
    void repliesDecodeStrictly();
    void songFieldsAndRealServerExtras();
    void structuredLyricsBecomeLrc_data();
    void structuredLyricsBecomeLrc();

    void signedAddressOrderAndToken();
    void everyAddressHasItsOwnSalt();
    void valuesAreEncodedInFull();
    void mediaAddresses();
    void replyCheck_data();
    void replyCheck();

    void songIds_data();
    void songIds();
};

void TestNavidromeRecords::apiBaseURL_data()
{
    QTest::addColumn<QString>("serverURL");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected"); // empty: none

    QTest::addRow("one trailing slash dropped") << "http://nd.lan:4533/" << "/rest" << "http://nd.lan:4533/rest";
    QTest::addRow("two trailing slashes keep one") << "http://nd.lan//" << "/rest" << "http://nd.lan//rest";
    QTest::addRow("empty path") << "http://nd.lan" << "" << "http://nd.lan/rest";
    QTest::addRow("blank path") << "http://nd.lan" << "   " << "http://nd.lan/rest";
    QTest::addRow("path without slash") << "http://nd.lan" << "rest" << "http://nd.lan/rest";
    QTest::addRow("path slash kept") << "http://nd.lan" << "/rest/" << "http://nd.lan/rest/";
    QTest::addRow("spaces and newlines around") << " \n https://nd.lan/music \t" << " /api\n" << "https://nd.lan/music/api";
    QTest::addRow("empty server is relative") << "" << "/rest" << "/rest";
    QTest::addRow("space inside") << "http://nd lan" << "/rest" << "";
    QTest::addRow("port out of range") << "http://nd.lan:70000" << "/rest" << "";
    QTest::addRow("port zero") << "http://nd.lan:0" << "/rest" << "";
    QTest::addRow("highest port") << "http://nd.lan:65535" << "/rest" << "http://nd.lan:65535/rest";
}

void TestNavidromeRecords::apiBaseURL()
{
    QFETCH(QString, serverURL);
    QFETCH(QString, path);
    QFETCH(QString, expected);
    const auto url = config(serverURL, path).apiBaseURL();
    // An empty expected string stands for no address, since apiBaseURL returns an optional.
    if (expected.isEmpty()) {
        QVERIFY(!url);
    } else {
        QVERIFY(url);
        QCOMPARE(url->toString(), expected);
    }
}

// Round-trips a record with a sync date through JSON, then checks what reading accepts and
// rejects.
void TestNavidromeRecords::configJsonRoundTripAndStrictness()
{
    NavidromeConfig withDate = config(u"http://nd.lan"_s);
    withDate.setLastSyncDate(QDateTime::fromString(u"2024-05-01T08:30:00.250Z"_s, Qt::ISODateWithMs));
    const QJsonObject json = withDate.toJson().value();
    QCOMPARE(json.value(u"id"_s).toString(), u"3F2504E0-4F89-11D3-9A0C-0305E82C3301"_s);
    // The expected value, 736245000.25, keeps the date's 250 ms as its .25 fraction, so the stored
    // number carries milliseconds.
    QCOMPARE(json.value(u"lastSyncDate"_s).toDouble(), 736244999.0 + 1.25);
    QCOMPARE(NavidromeConfig::fromJson(json).value(), withDate);

    const QJsonObject withoutDate = config(u"http://nd.lan"_s).toJson().value();
    QVERIFY(!withoutDate.contains(u"lastSyncDate"_s));
    // A null lastSyncDate reads as no date, and an unknown key is ignored instead of failing the
    // read.
    QJsonObject nullDate = withoutDate;
    nullDate.insert(u"lastSyncDate"_s, QJsonValue::Null);
    nullDate.insert(u"somethingNew"_s, 1);
    QCOMPARE(NavidromeConfig::fromJson(nullDate).value(), config(u"http://nd.lan"_s));

    // Each of these four keys is required; removing any one makes fromJson fail.
    for (const QString &key : {u"id"_s, u"apiBasePath"_s, u"isEnabled"_s, u"username"_s}) {
        QJsonObject missing = withoutDate;
        missing.remove(key);
        QVERIFY2(!NavidromeConfig::fromJson(missing).ok(), qPrintable(key));
    }
    QJsonObject wrongType = withoutDate;
    wrongType.insert(u"isEnabled"_s, u"true"_s);
    QVERIFY(!NavidromeConfig::fromJson(wrongType).ok());
    QJsonObject notUuid = withoutDate;
    notUuid.insert(u"id"_s, u"server-1"_s);
    QVERIFY(!NavidromeConfig::fromJson(notUuid).ok());

    // The three-argument constructor defaults the path to "/rest", enables the server and draws a
    // new id, so two such records get different keychain keys.
    const NavidromeConfig fresh(u"n"_s, u"http://x"_s, u"u"_s);
    QCOMPARE(fresh.apiBasePath(), u"/rest"_s);
    QVERIFY(fresh.isEnabled());
    // 55 is the 19 characters of "navidrome_password_" plus the 36 of a UUID without braces.
    QCOMPARE(fresh.passwordKeychainKey().size(), 55);
    QCOMPARE(fresh.passwordKeychainKey(), u"navidrome_password_"_s + fresh.id().toString(QUuid::WithoutBraces).toUpper());
    QVERIFY(fresh.passwordKeychainKey() != NavidromeConfig(u"n"_s, u"http://x"_s, u"u"_s).passwordKeychainKey());
}

// Records built alike are equal and hash alike, while the enabled flag and the sync date each take
// part in equality.
void TestNavidromeRecords::configEqualityCoversEveryField()
{
    const NavidromeConfig base = config(u"http://nd.lan"_s);
    NavidromeConfig disabled = base;
    disabled.setIsEnabled(false);
    NavidromeConfig synced = base;
    synced.setLastSyncDate(QDateTime::currentDateTimeUtc());
    QVERIFY(base == config(u"http://nd.lan"_s));
    QCOMPARE(qHash(base), qHash(config(u"http://nd.lan"_s)));
    QVERIFY(!(base == disabled));
    QVERIFY(!(base == synced));
}

// Decoding rejects the whole reply on any field of the wrong type: a numeric id, an error code as
// text, a missing or null title, a fractional duration, a single song object in place of an array,
// or one bad song among good ones. A null duration still decodes as absent.
void TestNavidromeRecords::repliesDecodeStrictly_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("decodes");

    QTest::addRow("ok without payload") << reply(u"{\"status\":\"ok\",\"version\":\"1.16.1\"}"_s) << true;
    QTest::addRow("payload without song") << reply(u"{\"status\":\"ok\",\"randomSongs\":{}}"_s) << true;
    QTest::addRow("empty song list") << reply(u"{\"status\":\"ok\",\"randomSongs\":{\"song\":[]}}"_s) << true;
    QTest::addRow("failure with code and message")
        << reply(u"{\"status\":\"failed\",\"error\":{\"code\":40,\"message\":\"Wrong username or password\"}}"_s) << true;
    QTest::addRow("error code as text")
        << reply(u"{\"status\":\"failed\",\"error\":{\"code\":\"40\"}}"_s) << false;
    QTest::addRow("song without title") << reply(u"{\"status\":\"ok\",\"randomSongs\":{\"song\":[{\"id\":\"1\"}]}}"_s)
                                        << false;
    QTest::addRow("song with null title")
        << reply(u"{\"status\":\"ok\",\"randomSongs\":{\"song\":[{\"id\":\"1\",\"title\":null}]}}"_s) << false;
    QTest::addRow("numeric id") << reply(u"{\"status\":\"ok\",\"randomSongs\":{\"song\":[{\"id\":1,\"title\":\"a\"}]}}"_s)
                                << false;
    QTest::addRow("null duration")
        << reply(u"{\"status\":\"ok\",\"randomSongs\":{\"song\":[{\"id\":\"1\",\"title\":\"a\",\"duration\":null}]}}"_s)
        << true;
    QTest::addRow("fractional duration")
        << reply(u"{\"status\":\"ok\",\"randomSongs\":{\"song\":[{\"id\":\"1\",\"title\":\"a\",\"duration\":1.5}]}}"_s)
        << false;
    QTest::addRow("song as a single object")
        << reply(u"{\"status\":\"ok\",\"randomSongs\":{\"song\":{\"id\":\"1\",\"title\":\"a\"}}}"_s) << false;
    QTest::addRow("one malformed song of two")
        << reply(u"{\"status\":\"ok\",\"randomSongs\":{\"song\":[{\"id\":\"1\",\"title\":\"a\"},{\"id\":\"2\",\"title\":7}]}}"_s)
        << false;
    QTest::addRow("no status") << reply(u"{\"version\":\"1.16.1\"}"_s) << false;
    QTest::addRow("top key spelled otherwise") << QByteArray("{\"subsonicResponse\":{\"status\":\"ok\"}}") << false;
    QTest::addRow("not JSON") << QByteArray("<html><body>Navidrome</body></html>") << false;
    // The wrapped body ends in "{\"id\":\"1\"}"; chopping two bytes leaves it cut inside a string.
    QTest::addRow("truncated") << reply(u"{\"status\":\"ok\",\"randomSongs\":{\"song\":[{\"id\":\"1\""_s).chopped(2) << false;
    QTest::addRow("top level array") << QByteArray("[]") << false;
}

// Only the failure row reaches the inner check; it proves the error code and message survive
// decoding.
void TestNavidromeRecords::repliesDecodeStrictly()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, decodes);
    const auto decoded = SubsonicReply::decodeRandomSongs(body);
    QVERIFY2(decoded.ok() == decodes, qPrintable(decoded.error()));
    if (decoded.ok() && decoded.value().subsonicResponse.status == u"failed"_s) {
        const auto &error = decoded.value().subsonicResponse.error;
        QVERIFY(error);
        QCOMPARE(error->code, std::optional<qint64>(40));
        QCOMPARE(error->message, std::optional(u"Wrong username or password"_s));
    }
}

// A real search reply carries extras the decoder must ignore: type, openSubsonic, an artist list,
// genres and replay gain. A song with an empty title decodes, and its missing optional fields stay
// absent.
void TestNavidromeRecords::songFieldsAndRealServerExtras()
{
    const QByteArray body = reply(uR"({"status":"ok","version":"1.16.1","type":"navidrome","openSubsonic":true,
        "searchResult3":{"artist":[{"id":"x","name":"y"}],"song":[
          {"id":"a_b","parent":"p","isDir":false,"title":"晴天","album":"叶惠美","artist":"周杰伦","track":3,
           "year":2003,"genres":[{"name":"Pop"}],"duration":269,"albumId":"al-1","coverArt":"mf-a_b",
           "replayGain":{"trackGain":-6.5}},
          {"id":"c","title":""}]}})"_s);
    const auto decoded = SubsonicReply::decodeSearch3(body);
    QVERIFY2(decoded.ok(), qPrintable(decoded.error()));
    // Both searchResult3 and its song list are optional, so this dereference holds only because
    // the body has both.
    const QList<SubsonicSong> songs = *decoded.value().subsonicResponse.searchResult3->song;
    QCOMPARE(songs.size(), 2);
    QCOMPARE(songs.at(0).id, u"a_b"_s);
    QCOMPARE(songs.at(0).artist, std::optional(u"周杰伦"_s));
    QCOMPARE(songs.at(0).duration, std::optional<qint64>(269));
    QCOMPARE(songs.at(0).track, std::optional<qint64>(3));
    QCOMPARE(songs.at(0).coverArt, std::optional(u"mf-a_b"_s));
    QCOMPARE(songs.at(1).title, QString());
    QVERIFY(!songs.at(1).artist && !songs.at(1).duration && !songs.at(1).coverArt);

    // A lyrics object without "value", and lyrics under another key, give no text.
    const auto noValue = SubsonicReply::decodeLyrics(reply(u"{\"status\":\"ok\",\"lyrics\":{\"artist\":\"a\"}}"_s));
    QVERIFY(noValue.ok() && noValue.value().subsonicResponse.lyrics && !noValue.value().subsonicResponse.lyrics->value);
    const auto otherKey = SubsonicReply::decodeLyrics(reply(u"{\"status\":\"ok\",\"lyric\":{\"value\":\"x\"}}"_s));
    QVERIFY(otherKey.ok() && !otherKey.value().subsonicResponse.lyrics);
}

// Synced entries win over unsynced ones, and times in milliseconds become [mm:ss.cc] with the
// minutes never folded into hours: 61230 gives [01:01.23] and 3600000 gives [60:00.00].
void TestNavidromeRecords::structuredLyricsBecomeLrc_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("expected"); // "<none>": no text

    QTest::addRow("synced picked over unsynced")
        << reply(uR"({"status":"ok","lyricsList":{"structuredLyrics":[
             {"lang":"xxx","synced":false,"line":[{"value":"一"},{"value":"二"}]},
             {"displayArtist":"a","lang":"xxx","offset":0,"synced":true,
              "line":[{"start":1500,"value":"一"},{"start":61230,"value":"二"},{"start":3600000,"value":"三"}]}]}})"_s)
        << u"[00:01.50]一\n[01:01.23]二\n[60:00.00]三"_s;
    // Navidrome's shape with the OpenSubsonic offset: positive shows every line earlier.
    QTest::addRow("positive offset shows the lines earlier")
        << reply(uR"({"status":"ok","lyricsList":{"structuredLyrics":[
             {"displayArtist":"周杰伦","displayTitle":"晴天","lang":"zho","offset":500,"synced":true,
              "line":[{"start":300,"value":"一"},{"start":1500,"value":"二"},{"start":61230,"value":"三"}]}]}})"_s)
        << u"[00:00.00]一\n[00:01.00]二\n[01:00.73]三"_s;
    // Offset -250 is added: 0 gives [00:00.25] and 59800 gives 60050, so [01:00.05].
    QTest::addRow("negative offset shows the lines later")
        << reply(uR"({"status":"ok","lyricsList":{"structuredLyrics":[
             {"lang":"zho","offset":-250,"synced":true,"line":[{"start":0,"value":"一"},{"start":59800,"value":"二"}]}]}})"_s)
        << u"[00:00.25]一\n[01:00.05]二"_s;
    // Unsynced lines get no time tags and are joined by newlines.
    QTest::addRow("unsynced only") << reply(uR"({"status":"ok","lyricsList":{"structuredLyrics":[
             {"synced":false,"line":[{"value":"第一行"},{"value":"第二行"}]}]}})"_s)
                                   << u"第一行\n第二行"_s;
    QTest::addRow("no entries") << reply(uR"({"status":"ok","lyricsList":{"structuredLyrics":[]}})"_s) << u"<none>"_s;
    QTest::addRow("no list") << reply(uR"({"status":"ok","lyricsList":{}})"_s) << u"<none>"_s;
}

void TestNavidromeRecords::structuredLyricsBecomeLrc()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, expected);
    const auto decoded = SubsonicReply::decodeLyrics(body);
    QVERIFY2(decoded.ok(), qPrintable(decoded.error()));
    // lyricsList must be present even when it is an empty object, and lrcText gives no text when
    // there are no entries.
    const auto text = decoded.value().subsonicResponse.lyricsList->lrcText();
    QCOMPARE(text.value_or(u"<none>"_s), expected);
}

// Fixes the salt through the injected generator so the token can be computed here: the MD5 hex of
// the password followed by the salt. The query order is u, t, s, v, c, then the caller's items.
void TestNavidromeRecords::signedAddressOrderAndToken()
{
    const SubsonicRequestSigner signer([] { return u"abcdef123456"_s; });
    const auto signedUrl = signer.signedAPIURL(config(u"http://nd.lan:4533/"_s), u"sesame"_s, u"ping.view"_s,
                                               {{u"f"_s, u"json"_s}});
    const QUrl url = std::get<QUrl>(signedUrl);
    // The server's trailing slash is dropped, so the default "/rest" joins the method name with a
    // single slash.
    QCOMPARE(url.path(), u"/rest/ping.view"_s);
    const QList<std::pair<QString, QString>> expected{
        {u"u"_s, u"alice"_s},
        {u"t"_s, QString::fromLatin1(QCryptographicHash::hash("sesameabcdef123456", QCryptographicHash::Md5).toHex())},
        {u"s"_s, u"abcdef123456"_s},
        {u"v"_s, u"1.16.1"_s},
        {u"c"_s, u"AureloPlayer"_s},
        {u"f"_s, u"json"_s}};
    QCOMPARE(queryOf(url), expected);
    // Only the token carries the password; the password text itself never appears in the address.
    QVERIFY(!url.toString().contains(u"sesame"_s));
    // An empty password still signs: the token is the digest of the salt alone.
    QCOMPARE(SubsonicRequestSigner::md5Hex(QString() + u"abc"_s), u"900150983cd24fb0d6963f7d28e17f72"_s);

    // An address that fails to parse gives an error alternative in the variant instead of a URL,
    // carrying the message for an invalid server address.
    QCOMPARE(std::get<NavidromeServiceError>(signer.signedAPIURL(config(u"http://nd lan"_s), u"p"_s, u"ping.view"_s, {}))
                 .message(),
             u"服务器地址无效"_s);
}

// Uses the default salt generator: across 200 signings every salt is 12 characters of digits or
// lower-case ASCII letters, each salt and each token is distinct, and each token matches md5Hex of
// password plus salt.
void TestNavidromeRecords::everyAddressHasItsOwnSalt()
{
    const SubsonicRequestSigner signer;
    QSet<QString> salts;
    QSet<QString> tokens;
    for (int i = 0; i < 200; ++i) {
        const QUrlQuery query(std::get<QUrl>(signer.signedAPIURL(config(u"http://nd.lan"_s), u"pw"_s, u"ping.view"_s, {})));
        const QString salt = query.queryItemValue(u"s"_s);
        QCOMPARE(salt.size(), 12);
        for (const QChar c : salt)
            QVERIFY(c.isDigit() || (c >= u'a' && c <= u'z'));
        QCOMPARE(query.queryItemValue(u"t"_s), SubsonicRequestSigner::md5Hex(u"pw"_s + salt));
        salts.insert(salt);
        tokens.insert(query.queryItemValue(u"t"_s));
    }
    QCOMPARE(salts.size(), 200);
    QCOMPARE(tokens.size(), 200);
}

// Reserved characters and non-ASCII text are percent-encoded in both the username and caller
// items: the space becomes %20 and not a plus, and the last character is sent as its three UTF-8
// bytes.
void TestNavidromeRecords::valuesAreEncodedInFull()
{
    const SubsonicRequestSigner signer;
    const QString name = u"a+b&c=d e/?#周"_s;
    const QUrl url = std::get<QUrl>(
        signer.signedAPIURL(config(u"http://nd.lan"_s, u"/rest"_s, name), u"pw"_s, u"search3.view"_s,
                            {{u"query"_s, name}}));
    const QByteArray encoded = url.toEncoded();
    QVERIFY2(encoded.contains("u=a%2Bb%26c%3Dd%20e%2F%3F%23%E5%91%A8&"), encoded.constData());
    QVERIFY2(encoded.endsWith("&query=a%2Bb%26c%3Dd%20e%2F%3F%23%E5%91%A8"), encoded.constData());
}

// The cover address holds the five signing items, then id and a fixed size of 400, making seven;
// the stream address holds the five plus id, making six. An empty or absent cover id, or a server
// address that fails to parse, gives no URL.
void TestNavidromeRecords::mediaAddresses()
{
    const SubsonicRequestSigner signer;
    const NavidromeConfig server = config(u"https://nd.lan"_s);
    const auto cover = signer.coverArtURL(server, u"pw"_s, u"al-1"_s);
    QVERIFY(cover);
    QCOMPARE(cover->path(), u"/rest/getCoverArt.view"_s);
    const auto coverItems = queryOf(*cover);
    QCOMPARE(coverItems.size(), 7);
    QCOMPARE(coverItems.at(5), std::pair(u"id"_s, u"al-1"_s));
    QCOMPARE(coverItems.at(6), std::pair(u"size"_s, u"400"_s));
    QVERIFY(!signer.coverArtURL(server, u"pw"_s, u""_s));
    QVERIFY(!signer.coverArtURL(server, u"pw"_s, std::nullopt));

    const auto stream = signer.streamURL(server, u"pw"_s, u"a_b"_s);
    QVERIFY(stream);
    QCOMPARE(stream->path(), u"/rest/stream.view"_s);
    const auto streamItems = queryOf(*stream);
    QCOMPARE(streamItems.size(), 6);
    QCOMPARE(streamItems.at(5), std::pair(u"id"_s, u"a_b"_s));

    QVERIFY(!signer.streamURL(config(u"http://nd lan"_s), u"pw"_s, u"1"_s));
    QVERIFY(!signer.coverArtURL(config(u"http://nd lan"_s), u"pw"_s, u"1"_s));
}

// Only the exact status "ok" passes, whatever the error object holds; "OK" fails. Codes 40 and 41
// share one message. A code with no entry of its own, 0 or 60 here, gets the generic text, with
// the server's message appended after a colon when there is one.
void TestNavidromeRecords::replyCheck_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<int>("code"); // -1: no error object, 0…: its code
    QTest::addColumn<QString>("message"); // "<none>": absent
    QTest::addColumn<QString>("expected"); // empty: passes

    // The codes and English texts real servers (Navidrome) send.
    QTest::addRow("ok passes whatever the error holds") << "ok" << 40 << "boom" << "";
    QTest::addRow("OK in upper case fails") << "OK" << -1 << "<none>" << "请求失败";
    QTest::addRow("10 missing parameter") << "failed" << 10 << "Required parameter is missing: id" << "请求缺少必需的参数";
    QTest::addRow("20 client too old") << "failed" << 20
                                       << "Incompatible Subsonic REST protocol version. Client must upgrade."
                                       << "客户端版本过旧，服务器不再支持";
    QTest::addRow("30 server too old") << "failed" << 30
                                       << "Incompatible Subsonic REST protocol version. Server must upgrade."
                                       << "服务器版本过旧，请升级服务器";
    QTest::addRow("40 wrong password") << "failed" << 40 << "Wrong username or password" << "认证失败，请检查用户名和密码";
    QTest::addRow("41 no token for LDAP") << "failed" << 41 << "Token authentication not supported for LDAP users."
                                          << "认证失败，请检查用户名和密码";
    QTest::addRow("50 not authorised") << "failed" << 50 << "User is not authorized for the given operation."
                                       << "该账户无权执行此操作";
    QTest::addRow("70 not found") << "failed" << 70 << "Song not found" << "请求的内容在服务器上不存在";
    QTest::addRow("70 without message") << "failed" << 70 << "<none>" << "请求的内容在服务器上不存在";
    QTest::addRow("unknown code keeps the server's text") << "failed" << 0 << "Database is locked"
                                                          << "请求失败：Database is locked";
    QTest::addRow("unknown code without message") << "failed" << 60 << "<none>" << "请求失败";
    QTest::addRow("failed without error") << "failed" << -1 << "<none>" << "请求失败";
}

void TestNavidromeRecords::replyCheck()
{
    QFETCH(QString, status);
    QFETCH(int, code);
    QFETCH(QString, message);
    QFETCH(QString, expected);
    std::optional<SubsonicError> error;
    if (code >= 0)
        error = SubsonicError{code, message == u"<none>"_s ? std::nullopt : std::optional(message)};
    // ensureOK returns no failure when the reply passes, which the row marks with an empty
    // expected string.
    const auto failure = SubsonicRequestSigner::ensureOK(status, error);
    QCOMPARE(failure ? failure->message() : QString(), expected);
}

// An id is "navidrome_", the server UUID, "_" and the song id. Only the text after the UUID's
// underscore is the song id, so it may hold underscores or be empty. A lower-case UUID parses,
// while braces, a non-UUID and another prefix fail.
void TestNavidromeRecords::songIds_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("parses");
    QTest::addColumn<QString>("songId");

    const QString server = u"3F2504E0-4F89-11D3-9A0C-0305E82C3301"_s;
    QTest::addRow("plain") << u"navidrome_"_s + server + u"_42"_s << true << "42";
    QTest::addRow("song id with underscores") << u"navidrome_"_s + server + u"_a_b__c"_s << true << "a_b__c";
    QTest::addRow("empty song id") << u"navidrome_"_s + server + u"_"_s << true << "";
    QTest::addRow("lower-case server id") << u"navidrome_"_s + server.toLower() + u"_1"_s << true << "1";
    QTest::addRow("no song part") << u"navidrome_"_s + server << false << "";
    QTest::addRow("not a uuid") << u"navidrome_server-1_42"_s << false << "";
    QTest::addRow("braced uuid") << u"navidrome_{"_s + server + u"}_42"_s << false << "";
    QTest::addRow("webdav song") << u"webdav_"_s + server + u"_a.mp3"_s << false << "";
}

void TestNavidromeRecords::songIds()
{
    QFETCH(QString, id);
    QFETCH(bool, parses);
    QFETCH(QString, songId);
    const auto parts = NavidromeSongId::parse(id);
    QCOMPARE(bool(parts), parses);
    if (parts) {
        // Every parsing row is built from kServerId's text, so the parsed id must equal it
        // whatever the case of the input.
        QCOMPARE(parts->serverId, kServerId);
        QCOMPARE(parts->songId, songId);
        // Building an id with songId and parsing it again gives back the same song id, including
        // the empty one and one with underscores.
        QCOMPARE(NavidromeSongId::parse(NavidromeSongId::songId(kServerId, songId))->songId, songId);
    }
}

// Runs the tests with a QCoreApplication, since nothing here needs a GUI.
QTEST_GUILESS_MAIN(TestNavidromeRecords)
#include "tst_navidromerecords.moc"
