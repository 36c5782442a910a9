/*
 * Unit tests for the WebDAV record types and helpers. They cover the server record's identity and
 * JSON reading, folder and song address building, audio detection, size text, song ids, titles,
 * error texts, cache file names, streaming addresses and strict percent decoding. Each `_data`
 * function fills rows that QTest feeds to the slot of the same name. The shared `kId` and
 * `config()` give every test the same server record, so ids and keys can be compared with
 * `kIdText`. Several tests expect exact info log lines, so changing a log text makes them fail.
 */
#include "models/WebDAVConfig.h"
#include "models/WebDAVError.h"
#include "models/WebDAVFile.h"
#include "platform/PercentEncoding.h"
#include "services/webdav/WebDAVCache.h"
#include "services/webdav/WebDAVSongIds.h"
#include "services/webdav/WebDAVStreamingService.h"

#include <QDir>
#include <QJsonDocument>
#include <QSet>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// Parsed from lower-case text, while `kIdText` is the upper-case form the tests expect in keychain
// keys, song ids and written JSON; ids come out upper case whatever case they were read in.
const QUuid kId = QUuid::fromString(u"0f8fad5b-d9cb-469f-a165-70867728950e"_s);
const QString kIdText = u"0F8FAD5B-D9CB-469F-A165-70867728950E"_s;

// Every record built here shares `kId` and a non-ASCII name; only the address parts and user
// change per test, and the port defaults to none so the server URL's own port applies.
WebDAVConfig config(const QString &serverURL = u"https://dav.example.com"_s, const QString &basePath = u"/dav"_s,
                    std::optional<int> port = std::nullopt, const QString &user = u"alice"_s)
{
    return WebDAVConfig(kId, u"家里的 NAS"_s, serverURL, port, user, basePath);
}

} // namespace

class TestWebDAVRecords : public QObject
{
    Q_OBJECT

private slots:
    void recordIdentityAndKeychainKey();
    void jsonFormAndStrictReading_data();
    void jsonFormAndStrictReading();
    void folderAddresses_data();
    void folderAddresses();
    void portReplacesTheAddressPort();
    void songAddressesCarryEncodedCredentials_data();
    void songAddressesCarryEncodedCredentials();
    void songAddressLogHidesThePassword();
    void fileExtensionsDecideAudio_data();
    void fileExtensionsDecideAudio();
    void sizesAreWrittenAsEverywhere_data();
    void sizesAreWrittenAsEverywhere();
    void songIdsRoundTrip_data();
    void songIdsRoundTrip();
    void titlesDropOnlyTheLastExtension_data();
    void titlesDropOnlyTheLastExtension();
    void errorTexts();
    void cacheNamesStayInsideTheFolder_data();
    void cacheNamesStayInsideTheFolder();
    void cacheNamesTellFilesApartAndIgnoreCredentials();
    void streamingAddressesRoundTrip_data();
    void streamingAddressesRoundTrip();
    void strictPercentDecoding_data();
    void strictPercentDecoding();
};

// Equality and `qHash` follow the id alone. A renamed copy stays equal with the same hash, while a
// record with every other field the same but a new id differs. The keychain key is
// "webdav_password_" plus the upper-case id, so renaming keeps the stored password reachable.
void TestWebDAVRecords::recordIdentityAndKeychainKey()
{
    WebDAVConfig a = config();
    WebDAVConfig renamed = a;
    renamed.setName(u"别的名字"_s);
    QCOMPARE(a, renamed);
    QCOMPARE(qHash(a), qHash(renamed));
    const WebDAVConfig other(QUuid::createUuid(), a.name(), a.serverURL(), a.port(), a.username(), a.basePath());
    QVERIFY(!(a == other));
    QCOMPARE(a.passwordKeychainKey(), u"webdav_password_"_s + kIdText);
    QCOMPARE(renamed.passwordKeychainKey(), a.passwordKeychainKey());
}

// Each row pairs a JSON object with whether `fromJson` accepts it. Port and lastSyncDate may be
// absent or null. The loop below drops each of four required keys in turn. A port of 0 or 70000 is
// refused, and a text "true" where a bool is expected fails, so reading checks value types and
// does not convert them.
void TestWebDAVRecords::jsonFormAndStrictReading_data()
{
    QTest::addColumn<QJsonObject>("json");
    QTest::addColumn<bool>("reads");
    const QJsonObject full{{u"id"_s, kIdText},       {u"name"_s, u"NAS"_s},     {u"serverURL"_s, u"http://h"_s},
                           {u"port"_s, 8080},        {u"username"_s, u"u"_s},   {u"basePath"_s, u"/"_s},
                           {u"isEnabled"_s, false},  {u"lastSyncDate"_s, 1.5}};
    QTest::addRow("every key") << full << true;
    QJsonObject withoutOptionals = full;
    withoutOptionals.remove(u"port"_s);
    withoutOptionals[u"lastSyncDate"_s] = QJsonValue::Null;
    QTest::addRow("optional keys missing or null") << withoutOptionals << true;
    for (const QString &key : {u"basePath"_s, u"isEnabled"_s, u"id"_s, u"username"_s}) {
        QJsonObject missing = full;
        missing.remove(key);
        QTest::addRow("no %s", qPrintable(key)) << missing << false;
    }
    QJsonObject badPort = full;
    badPort[u"port"_s] = 70000;
    QTest::addRow("port beyond 65535") << badPort << false;
    QJsonObject zeroPort = full;
    zeroPort[u"port"_s] = 0;
    QTest::addRow("port 0") << zeroPort << false;
    QJsonObject textFlag = full;
    textFlag[u"isEnabled"_s] = u"true"_s;
    QTest::addRow("flag as text") << textFlag << false;
}

// Accepted rows must write back with the id upper case. They must also survive a second read and
// write unchanged, so `fromJson` and `toJson` invert each other on their own output.
void TestWebDAVRecords::jsonFormAndStrictReading()
{
    QFETCH(QJsonObject, json);
    QFETCH(bool, reads);
    const JsonResult<WebDAVConfig> result = WebDAVConfig::fromJson(json);
    QCOMPARE(result.ok(), reads);
    if (!reads)
        return;
    const JsonResult<QJsonObject> written = result.value().toJson();
    QVERIFY(written.ok());
    QCOMPARE(written.value().value(u"id"_s).toString(), kIdText);
    // An optional key is written only when the input held a number. In the "optional keys missing
    // or null" row there is no port and a null lastSyncDate, so neither key appears in the written
    // object.
    QCOMPARE(written.value().contains(u"port"_s), json.value(u"port"_s).isDouble());
    QCOMPARE(written.value().contains(u"lastSyncDate"_s), json.value(u"lastSyncDate"_s).isDouble());
    QCOMPARE(WebDAVConfig::fromJson(written.value()).value().toJson().value(), written.value());
}

// Rows give a base path, a sub-path and the decoded path expected. The base always gains a leading
// and a trailing slash, the sub-path joins with one slash, and the result ends in a slash. For
// example, base "dav" with no sub-path gives "/dav/".
void TestWebDAVRecords::folderAddresses_data()
{
    QTest::addColumn<QString>("basePath");
    QTest::addColumn<QString>("subPath");
    QTest::addColumn<QString>("path");
    QTest::addRow("base only") << u"/dav"_s << QString() << u"/dav/"_s;
    QTest::addRow("base without slash") << u"dav"_s << QString() << u"/dav/"_s;
    QTest::addRow("base with slash") << u"/dav/"_s << QString() << u"/dav/"_s;
    QTest::addRow("sub-path") << u"/dav"_s << u"Music"_s << u"/dav/Music/"_s;
    QTest::addRow("sub-path with slash") << u"/dav"_s << u"/Music"_s << u"/dav/Music/"_s;
    // Joined without a doubled slash, which some servers answer with 404 or a redirect.
    QTest::addRow("root and sub-path") << u"/"_s << u"/Music"_s << u"/Music/"_s;
    QTest::addRow("root") << u"/"_s << QString() << u"/"_s;
    QTest::addRow("hostile characters") << u"/dav"_s << u"a #1?/100% 音乐 🎵"_s << u"/dav/a #1?/100% 音乐 🎵/"_s;
}

// The server URL carries its own path and query. `buildURL` replaces that path with base plus
// sub-path and keeps the host and the "x=1" query.
void TestWebDAVRecords::folderAddresses()
{
    QFETCH(QString, basePath);
    QFETCH(QString, subPath);
    QFETCH(QString, path);
    const std::optional<QUrl> url = config(u"https://dav.example.com/ignored?x=1"_s, basePath).buildURL(subPath);
    QVERIFY(url);
    QCOMPARE(url->path(QUrl::FullyDecoded), path);
    QCOMPARE(url->host(), u"dav.example.com"_s);
    QCOMPARE(url->query(), u"x=1"_s);
    // "#" and "?" of a name are escapes, never a fragment or a query of their own.
    QVERIFY(!url->hasFragment());
}

void TestWebDAVRecords::portReplacesTheAddressPort()
{
    QCOMPARE(config(u"https://h:8443"_s, u"/"_s, 8080).buildURL()->port(), 8080);
    QCOMPARE(config(u"https://h:8443"_s, u"/"_s).buildURL()->port(), 8443);
    QCOMPARE(config(u"https://h:8443"_s, u"/"_s, 8080).buildAuthenticatedURL(u"/a.mp3"_s, u"p"_s)->port(), 8080);
    QCOMPARE(config(u"https://h"_s).buildAuthenticatedURL(u"/a.mp3"_s, u"p"_s)->toString(), u"https://alice:p@h/a.mp3"_s);
    QVERIFY(!config(u"https://h"_s, u"/"_s, 0).buildURL());
    QVERIFY(!config(u"http://exa mple.com"_s).buildURL());
}

// Credentials carry the URL separators ":", "/", "@", space, "%" and "+", and non-ASCII text.
// Paths may be relative or contain "#", "?" and "%".
void TestWebDAVRecords::songAddressesCarryEncodedCredentials_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("path");
    QTest::addRow("plain") << u"alice"_s << u"secret"_s << u"/Music/a.mp3"_s;
    QTest::addRow("separators in credentials") << u"a:b/c@d e"_s << u"p:w/o@r d%+"_s << u"/Music/a.mp3"_s;
    QTest::addRow("Chinese credentials") << u"张三"_s << u"密码"_s << u"/音乐/歌.flac"_s;
    QTest::addRow("relative path") << u"u"_s << u"p"_s << u"Music/a.mp3"_s;
    QTest::addRow("hostile name") << u"u"_s << u"p"_s << u"/a #1?/100% 🎵.mp3"_s;
}

// The server URL has its own path "/base", which the song path replaces. A relative path gains a
// leading slash. The strict-mode round trip through the fully encoded text only compares equal if
// every separator in the user, password and path was percent-encoded.
void TestWebDAVRecords::songAddressesCarryEncodedCredentials()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, path);
    const std::optional<QUrl> url = config(u"https://h:8443/base"_s, u"/dav"_s, std::nullopt, user)
                                        .buildAuthenticatedURL(path, password);
    QVERIFY(url);
    QCOMPARE(url->userName(QUrl::FullyDecoded), user);
    QCOMPARE(url->password(QUrl::FullyDecoded), password);
    QCOMPARE(url->path(QUrl::FullyDecoded), path.startsWith(u'/') ? path : u'/' + path);
    QVERIFY(!url->hasQuery());
    QVERIFY(!url->hasFragment());
    // The text form parses back to the same address.
    QCOMPARE(QUrl(url->toString(QUrl::FullyEncoded), QUrl::StrictMode), *url);
}

// `ignoreMessage` makes the test fail unless exactly this line is logged. The password shows as
// "***" and the path space is shown unescaped.
void TestWebDAVRecords::songAddressLogHidesThePassword()
{
    QTest::ignoreMessage(QtInfoMsg, "🔗 WebDAV URL: https://alice:***@h/a b.mp3");
    QVERIFY(WebDAVSongIds::songAddress(config(u"https://h"_s), u"/a b.mp3"_s, u"s3cret"_s));
}

// Rows show that only the file name's last extension decides, without regard to case. A bare "mp3"
// has no extension, and a path ending in ".mp3" does not help a name without one.
void TestWebDAVRecords::fileExtensionsDecideAudio_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("audio");
    QTest::addRow("upper case") << u"Song One.FLAC"_s << u"/x/Song One.FLAC"_s << true;
    QTest::addRow("opus") << u"x.opus"_s << u"/x/x.opus"_s << true;
    QTest::addRow("ogg vorbis spelled oga") << u"bell.oga"_s << u"/x/bell.oga"_s << true;
    QTest::addRow("aiff spelled aif") << u"drip.aif"_s << u"/x/drip.aif"_s << true;
    QTest::addRow("only the last extension counts") << u"a.mp3.txt"_s << u"/x/a.mp3.txt"_s << false;
    QTest::addRow("picture") << u"cover.jpg"_s << u"/x/cover.jpg"_s << false;
    QTest::addRow("no extension") << u"README"_s << u"/x/README"_s << false;
    QTest::addRow("a name that is an extension") << u"mp3"_s << u"/x/mp3"_s << false;
    QTest::addRow("the name decides, not the path") << u"track"_s << u"/x/track.mp3"_s << false;
}

void TestWebDAVRecords::fileExtensionsDecideAudio()
{
    QFETCH(QString, name);
    QFETCH(QString, path);
    QFETCH(bool, audio);
    QCOMPARE(WebDAVFile(name, path, false).isAudioFile(), audio);
}

// Sizes under 1000 bytes are written as a count of 字节, including 0 for an unknown size. Larger
// sizes use steps of 1000: 3,200,000 gives "3.2 MB" and 1,100,000,000 gives "1.1 GB". Steps of
// 1024 would give about 3.05 and 1.02.
void TestWebDAVRecords::sizesAreWrittenAsEverywhere_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("text");
    QTest::addRow("unknown size") << qint64(0) << u"0 字节"_s;
    QTest::addRow("under a kilobyte") << qint64(999) << u"999 字节"_s;
    QTest::addRow("a song") << qint64(3'200'000) << u"3.2 MB"_s;
    QTest::addRow("a long recording") << qint64(1'100'000'000) << u"1.1 GB"_s;
}

void TestWebDAVRecords::sizesAreWrittenAsEverywhere()
{
    QFETCH(qint64, size);
    QFETCH(QString, text);
    QCOMPARE(WebDAVFile(u"a.flac"_s, u"/a.flac"_s, false, size).formattedSize(), text);
}

// A song id is "webdav_", the upper-case config id, "_" and the escaped path. "/", ".", "-", "_",
// space and the emoji's UTF-8 bytes are escaped, while Chinese letters stay as written. For
// example "/a-b_c.mp3" becomes "%2Fa%2Db%5Fc%2Emp3", so the path part holds no raw underscore.
void TestWebDAVRecords::songIdsRoundTrip_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("encoded");
    QTest::addRow("spaces and dots") << u"/dav/Music/Song One.mp3"_s << u"%2Fdav%2FMusic%2FSong%20One%2Emp3"_s;
    QTest::addRow("Chinese") << u"/音乐/歌.flac"_s << u"%2F音乐%2F歌%2Eflac"_s;
    QTest::addRow("hyphen and underscore") << u"/a-b_c.mp3"_s << u"%2Fa%2Db%5Fc%2Emp3"_s;
    QTest::addRow("emoji") << u"/🎵.mp3"_s << u"%2F%F0%9F%8E%B5%2Emp3"_s;
}

void TestWebDAVRecords::songIdsRoundTrip()
{
    QFETCH(QString, path);
    QFETCH(QString, encoded);
    const QString id = WebDAVSongIds::songId(config(), path);
    QCOMPARE(id, u"webdav_"_s + kIdText + u'_' + encoded);
    // `configId` and `filePath` split an id back into the two parts `songId` joined, and
    // `belongsTo` matches the id against the record's `serverPrefix`.
    QCOMPARE(WebDAVSongIds::configId(id), kIdText);
    QCOMPARE(WebDAVSongIds::filePath(id), path);
    QVERIFY(WebDAVSongIds::belongsTo(id, config()));
    QCOMPARE(WebDAVSongIds::serverPrefix(config()), u"webdav_"_s + kIdText);
    // A path part that fails strict decoding comes back as written, here "%ZZ". An id that ends
    // right after the config id has no path at all.
    QCOMPARE(WebDAVSongIds::filePath(u"webdav_X_%ZZ"_s), u"%ZZ"_s);
    QVERIFY(!WebDAVSongIds::filePath(u"webdav_"_s + kIdText));
}

// Only the text after the last dot goes, so "live.2019.flac" keeps "live.2019". A name whose only
// dot is its first character keeps it whole.
void TestWebDAVRecords::titlesDropOnlyTheLastExtension_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("title");
    QTest::addRow("one") << u"Song One.mp3"_s << u"Song One"_s;
    QTest::addRow("two dots") << u"live.2019.flac"_s << u"live.2019"_s;
    QTest::addRow("none") << u"README"_s << u"README"_s;
    QTest::addRow("leading dot") << u".hidden"_s << u".hidden"_s;
}

void TestWebDAVRecords::titlesDropOnlyTheLastExtension()
{
    QFETCH(QString, name);
    QFETCH(QString, title);
    QCOMPARE(WebDAVSongIds::titleOf(name), title);
}

// 401, 403 and 404 have fixed texts. Any other status gets the generic server text with its
// number, as 500 shows. A network error puts its message after a fixed prefix.
void TestWebDAVRecords::errorTexts()
{
    QCOMPARE(WebDAVError::forStatus(401).errorDescription(), u"认证失败，请检查用户名和密码"_s);
    QCOMPARE(WebDAVError::forStatus(403).errorDescription(), u"访问被拒绝"_s);
    QCOMPARE(WebDAVError::forStatus(404).errorDescription(), u"文件不存在"_s);
    QCOMPARE(WebDAVError::forStatus(500).errorDescription(), u"服务器错误 (HTTP 500)"_s);
    QCOMPARE(WebDAVError::networkError(u"超时"_s).errorDescription(), u"网络错误: 超时"_s);
    QCOMPARE(WebDAVError::of(WebDAVError::Kind::ParseError).errorDescription(), u"响应解析失败"_s);
}

// Paths that try to climb out of the cache folder with "..", encoded slashes or doubly encoded
// dots. The expected extension is kept only when it is a plain one: "/a.M P/3" keeps none, and the
// slash escape in "fl%2Fac" is dropped to give ".flac".
void TestWebDAVRecords::cacheNamesStayInsideTheFolder_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("extension");
    QTest::addRow("parent") << u"/../x"_s << QString();
    QTest::addRow("encoded slash") << u"/a%2F..%2F..%2Fx.mp3"_s << u".mp3"_s;
    QTest::addRow("double encoded dots") << u"/%252E%252E/%252E%252E/evil.flac"_s << u".flac"_s;
    QTest::addRow("odd extension") << u"/a.M P/3"_s << QString();
    QTest::addRow("extension with separators") << u"/a.fl%2Fac"_s << u".flac"_s;
}

// Whatever the path, the name has no "/" and is 64 characters plus the kept extension. The cache's
// file path for it always resolves to a file directly inside the cache folder.
void TestWebDAVRecords::cacheNamesStayInsideTheFolder()
{
    QFETCH(QString, path);
    QFETCH(QString, extension);
    const WebDAVCache cache(u"/tmp/cache/WebDAVCache"_s);
    QUrl address(u"https://u:p@h"_s);
    address.setPath(path, QUrl::TolerantMode);
    const QString name = WebDAVCache::fileName(address);
    QVERIFY(!name.contains(u'/'));
    QCOMPARE(name.size(), 64 + extension.size());
    QVERIFY(name.endsWith(extension));
    QCOMPARE(QFileInfo(*cache.filePath(address)).absolutePath(), u"/tmp/cache/WebDAVCache"_s);
}

// Credentials do not change the name, while another folder or host does. The name never contains
// the credentials.
void TestWebDAVRecords::cacheNamesTellFilesApartAndIgnoreCredentials()
{
    const QString a = WebDAVCache::fileName(QUrl(u"https://u:p@h/A/song.mp3"_s));
    QCOMPARE(WebDAVCache::fileName(QUrl(u"https://other:pw@h/A/song.mp3"_s)), a);
    QVERIFY(WebDAVCache::fileName(QUrl(u"https://u:p@h/B/song.mp3"_s)) != a);
    QVERIFY(WebDAVCache::fileName(QUrl(u"https://u:p@h2/A/song.mp3"_s)) != a);
    QVERIFY(!a.contains(u"p@"_s));
}

// The scheme becomes webdavstream and the original scheme moves into the first path segment; user
// info and port stay. An empty path comes back as "/". Doubled slashes and escapes pass through
// unchanged both ways.
void TestWebDAVRecords::streamingAddressesRoundTrip_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("streaming");
    QTest::addColumn<QString>("restored");
    QTest::addRow("https") << u"https://u:p@h:8443/music/a.mp3"_s << u"webdavstream://u:p@h:8443/https/music/a.mp3"_s
                           << u"https://u:p@h:8443/music/a.mp3"_s;
    QTest::addRow("empty path") << u"http://u:p@h"_s << u"webdavstream://u:p@h/http"_s << u"http://u:p@h/"_s;
    QTest::addRow("several slashes") << u"http://u:p@h/a//b/c.mp3"_s << u"webdavstream://u:p@h/http/a//b/c.mp3"_s
                                     << u"http://u:p@h/a//b/c.mp3"_s;
    QTest::addRow("encoded name") << u"http://u:p@h/%E9%9F%B3%20%23.mp3"_s
                                  << u"webdavstream://u:p@h/http/%E9%9F%B3%20%23.mp3"_s
                                  << u"http://u:p@h/%E9%9F%B3%20%23.mp3"_s;
}

void TestWebDAVRecords::streamingAddressesRoundTrip()
{
    QFETCH(QString, address);
    QFETCH(QString, streaming);
    QFETCH(QString, restored);
    const std::optional<QUrl> converted = WebDAVStreamingService::convertToStreamingURL(QUrl(address));
    QVERIFY(converted);
    QCOMPARE(converted->toString(QUrl::FullyEncoded), streaming);
    const std::optional<QUrl> back = WebDAVStreamingService::restoreOriginalURL(*converted);
    QVERIFY(back);
    QCOMPARE(back->toString(QUrl::FullyEncoded), restored);
    // Restoring fails when nothing follows the host, whether the path is "/" or empty, since no
    // original scheme can be read.
    QVERIFY(!WebDAVStreamingService::restoreOriginalURL(QUrl(u"webdavstream://u:p@h/"_s)));
    QVERIFY(!WebDAVStreamingService::restoreOriginalURL(QUrl(u"webdavstream://u:p@h"_s)));
}

// A null expected value marks a failing row. Strict decoding fails on a non-hex escape, a cut-off
// escape, or bytes that are not UTF-8. `decodeOrKeep` then returns the input unchanged.
void TestWebDAVRecords::strictPercentDecoding_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("decoded"); // null = fails
    QTest::addRow("space") << u"a%20b"_s << u"a b"_s;
    QTest::addRow("Chinese") << u"%E9%9F%B3"_s << u"音"_s;
    QTest::addRow("bad escape") << u"%ZZ"_s << QString();
    QTest::addRow("cut escape") << u"a%2"_s << QString();
    QTest::addRow("not UTF-8") << u"%FF"_s << QString();
    QTest::addRow("plain") << u"abc"_s << u"abc"_s;
}

void TestWebDAVRecords::strictPercentDecoding()
{
    QFETCH(QString, text);
    QFETCH(QString, decoded);
    const std::optional<QString> result = PercentEncoding::strictDecode(text);
    QCOMPARE(result.has_value(), !decoded.isNull());
    if (result)
        QCOMPARE(*result, decoded);
    QCOMPARE(PercentEncoding::decodeOrKeep(text), decoded.isNull() ? text : decoded);
}

QTEST_GUILESS_MAIN(TestWebDAVRecords)
#include "tst_webdavrecords.moc"
