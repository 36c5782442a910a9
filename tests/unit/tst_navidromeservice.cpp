/*
 * Exercises the Navidrome service against a local Subsonic test server. It covers saving,
 * replacing and deleting servers with their passwords; connecting and testing connections; signing
 * requests; loading, searching and mapping songs; and looking up lyrics. Each test gets a fresh
 * home, defaults store, network manager and listening server from init. service() builds the
 * service lazily from those pieces plus an in-memory password store and the current timeouts, so a
 * test can change passwords or timeouts before its first service() call. connectAndWait,
 * loadAndWait and lyricsFor turn the service's callback or flag-based calls into blocking ones
 * with a ten-second limit.
 */
#include "models/NavidromeConfig.h"
#include "platform/DefaultsStore.h"
#include "platform/NetworkErrorText.h"
#include "services/navidrome/NavidromeService.h"
#include "services/navidrome/NavidromeSongId.h"
#include "services/navidrome/SubsonicRequestSigner.h"
#include "support/EventBarrier.h"
#include "support/SubsonicTestServer.h"
#include "support/TestHome.h"
#include "support/TestPictures.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QUrlQuery>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString kUser = u"alice"_s;
// Contains '&' and '+', which must be escaped in a query, so the check that no request carries its
// percent-encoded form means something.
const QString kPassword = u"se&same+"_s;

// Passwords in memory, so each test sees exactly what the service stored.
struct MemoryPasswords
{
    // Keyed by the keychain key the service passes; the value is the stored password.
    QHash<QString, QString> items;
    // Makes the save callback report failure, so a test can check that a refused password leaves
    // no config behind.
    bool refuseSaves = false;

    // Returns the save, read and delete callbacks in that order, each capturing this. They see
    // later edits to items and refuseSaves, so this struct must outlive any service built from
    // them, which cleanup ensures by destroying the service first.
    NavidromeService::PasswordStore store()
    {
        return {
            [this](const QString &password, const QString &key) {
                if (refuseSaves)
                    return false;
                items.insert(key, password);
                return true;
            },
            [this](const QString &key) -> std::optional<QString> {
                // A missing key yields nullopt, which stays distinct from a stored empty password.
                if (!items.contains(key))
                    return std::nullopt;
                return items.value(key);
            },
            [this](const QString &key) {
                // Reports success even for a key that was never stored.
                items.remove(key);
                return true;
            },
        };
    }
};

// Keeps query keys in request order, duplicates included, so tests can compare a request's exact
// parameter order.
QStringList keysOf(const TestHttpRequest &request)
{
    QStringList keys;
    for (const auto &item : request.queryItems())
        keys.append(item.first);
    return keys;
}

} // namespace

class TestNavidromeService : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void serversAreStoredReplacedAndDeleted();
    void unreadableStoredListIsKeptAside_data();
    void unreadableStoredListIsKeptAside();
    void aPasswordThatCannotBeKeptFailsTheSave();

    void connectionOutcomes_data();
    void connectionOutcomes();
    void connectWithoutPasswordChangesNothing();
    void aTestChangesNothingButTheTestFlag();

    void everyCallIsSignedAsTheServerChecks();
    void songsAreMappedWithWorkingSignedAddresses();
    void songLoadFailures_data();
    void songLoadFailures();
    void searchSendsTheTrimmedTextAndBlankEmpties();
    void anOvertakenSearchIsDropped();
    void withoutConnectionNothingIsRequested();

    void lyricsLookup_data();
    void lyricsLookup();

private:
    NavidromeService &service();
    NavidromeConfig savedServer(const QString &serverURL = {});
    std::optional<NavidromeServiceError> connectAndWait(const NavidromeConfig &config);
    void loadAndWait();
    std::optional<QString> lyricsFor(const Song &song);

    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<DefaultsStore> m_defaults;
    std::unique_ptr<QNetworkAccessManager> m_network;
    std::unique_ptr<SubsonicTestServer> m_server;
    MemoryPasswords m_passwords;
    // Read only when service() first builds the service, so a data row that changes it must do so
    // before that call.
    SubsonicTransport::Timeouts m_timeouts;
    std::unique_ptr<NavidromeService> m_service;
};

// Runs before every test function and every data row, so no row inherits server overrides, stored
// passwords or saved servers from another.
void TestNavidromeService::init()
{
    m_home = std::make_unique<TestHome>();
    m_defaults = m_home->openDefaults();
    m_network = std::make_unique<QNetworkAccessManager>();
    m_server = std::make_unique<SubsonicTestServer>(kUser, kPassword);
    QVERIFY(m_server->listen());
    // Assigned in place rather than recreated, so the address captured by the store callbacks
    // stays valid across tests.
    m_passwords = MemoryPasswords();
    m_timeouts = SubsonicTransport::Timeouts();
    // Left empty so the next service() call picks up this test's passwords and timeouts.
    m_service.reset();
}

// Tears down in reverse dependency order: the service goes before the defaults store and network
// manager whose raw pointers it was given.
void TestNavidromeService::cleanup()
{
    m_service.reset();
    m_server.reset();
    m_network.reset();
    m_defaults.reset();
    m_home.reset();
}

// Dependencies are the defaults store, network manager, password callbacks, timeouts and a clock
// returning the current UTC time.
NavidromeService &TestNavidromeService::service()
{
    if (!m_service) {
        m_service = std::make_unique<NavidromeService>(NavidromeService::Dependencies{
            m_defaults.get(), m_network.get(), m_passwords.store(), m_timeouts, &QDateTime::currentDateTimeUtc});
    }
    return *m_service;
}

// An empty argument means the local test server's address. A failed save is only logged and the
// config is returned anyway, so callers that rely on the save check the outcome themselves.
NavidromeConfig TestNavidromeService::savedServer(const QString &serverURL)
{
    const NavidromeConfig config(u"家里的 Navidrome"_s, serverURL.isEmpty() ? m_server->serverURL() : serverURL, kUser);
    const auto failure = service().saveConfig(config, kPassword);
    if (failure)
        qWarning() << failure->message();
    return config;
}

// A nullopt result means success, so a callback that never arrives within ten seconds must become
// an error rather than fall through as a pass.
std::optional<NavidromeServiceError> TestNavidromeService::connectAndWait(const NavidromeConfig &config)
{
    bool done = false;
    std::optional<NavidromeServiceError> outcome;
    service().connect(config, [&](const std::optional<NavidromeServiceError> &failure) {
        outcome = failure;
        done = true;
    });
    // Spins the event loop while waiting, which lets the network replies and the callback run.
    if (!QTest::qWaitFor([&] { return done; }, 10000))
        return NavidromeServiceError(u"no answer"_s);
    return outcome;
}

// Completion is judged by isSearching going false. If the load never sets it, this returns at
// once.
void TestNavidromeService::loadAndWait()
{
    service().loadDefaultSongs();
    QTRY_VERIFY_WITH_TIMEOUT(!service().isSearching(), 10000);
}

// On timeout it returns a sentinel text that matches no expected row. A nullopt result means the
// lookup found no lyrics.
std::optional<QString> TestNavidromeService::lyricsFor(const Song &song)
{
    bool done = false;
    std::optional<QString> lyrics;
    service().lyrics(song, [&](const std::optional<QString> &text) {
        lyrics = text;
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, 10000))
        return u"<no answer>"_s;
    return lyrics;
}

// Checks that saving keeps insertion order, that saving an existing id replaces the entry and its
// password, that the list survives a restart, and what deletion does to an active connection.
void TestNavidromeService::serversAreStoredReplacedAndDeleted()
{
    QVERIFY(service().configs().isEmpty());
    const NavidromeConfig first = savedServer();
    const NavidromeConfig second = savedServer(u"https://music.example"_s);
    // Both saves succeeded, since the list holds both configs in the order they were saved.
    QCOMPARE(service().configs(), (QList<NavidromeConfig>{first, second}));
    QCOMPARE(m_passwords.items.value(first.passwordKeychainKey()), kPassword);
    const QJsonDocument stored = QJsonDocument::fromJson(*m_defaults->dataValue(NavidromeService::configsKey));
    QCOMPARE(stored.array().size(), 2);

    NavidromeConfig renamed = first;
    renamed.setName(u"改名"_s);
    // Success is nullopt. The renamed config keeps first's id, so it replaces first in place
    // instead of being appended.
    QVERIFY(!service().saveConfig(renamed, u"new"_s));
    QCOMPARE(service().configs(), (QList<NavidromeConfig>{renamed, second}));
    QCOMPARE(m_passwords.items.value(first.passwordKeychainKey()), u"new"_s);

    // A restart reads the same list back.
    m_service.reset();
    // Reopening the defaults from the same home and dropping the service simulates a restart; the
    // next service() call reads the stored list afresh.
    m_defaults = m_home->openDefaults();
    QCOMPARE(service().configs(), (QList<NavidromeConfig>{renamed, second}));

    // Deleting the connected server disconnects but keeps the songs; another server's deletion
    // leaves the connection alone.
    m_passwords.items.insert(renamed.passwordKeychainKey(), kPassword);
    m_server->addTrack({u"1"_s, u"一"_s, u"甲"_s, u"乙"_s, u"al"_s, 10, 1, {}});
    // The saved password is now "new", which the test server rejects; the real one was put back
    // into the store just before this.
    QVERIFY(!connectAndWait(renamed));
    loadAndWait();
    service().deleteConfig(second);
    QVERIFY(service().isConnected());
    service().deleteConfig(renamed);
    QVERIFY(!service().isConnected());
    QVERIFY(!service().currentConfig());
    // Deletion only drops the connection; the song loaded before it stays in the list.
    QCOMPARE(service().songs().size(), 1);
    QVERIFY(service().configs().isEmpty());
    // Each deletion also removed that server's password from the store.
    QVERIFY(m_passwords.items.isEmpty());
}

void TestNavidromeService::unreadableStoredListIsKeptAside_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<int>("readable");

    // One valid record serialized on its own as an object, not wrapped in an array.
    const QByteArray good = QJsonDocument(NavidromeConfig(u"a"_s, u"http://a"_s, u"u"_s).toJson().value())
                                .toJson(QJsonDocument::Compact);
    QTest::addRow("not JSON") << QByteArray("[{\"id\":") << 0;
    // A single object where an array is expected counts as unreadable as a whole.
    QTest::addRow("not an array") << good << 0;
    // The second record has a numeric name, so one of two records is readable, yet the full
    // original bytes must still be kept aside.
    QTest::addRow("one bad record of two") << "[" + good + ",{\"id\":\"x\",\"name\":1}]" << 1;
}

// Writes raw bytes under the configs key, then checks that the readable records load, that a save
// succeeds, and that the original bytes survive under exactly one aside key.
void TestNavidromeService::unreadableStoredListIsKeptAside()
{
    QFETCH(QByteArray, stored);
    QFETCH(int, readable);
    m_defaults->setValue(NavidromeService::configsKey, stored);
    // ignoreMessage also makes the test fail if this info message is never logged, so it asserts
    // that the unreadable list is reported.
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression(u"^⚠️ Unreadable Navidrome servers kept aside under \"navidrome_configs\\.unreadable\\."_s));
    QCOMPARE(service().configs().size(), readable);
    savedServer();

    QStringList aside;
    for (const QString &key : m_defaults->keys()) {
        if (key.startsWith(u"navidrome_configs.unreadable."_s))
            aside.append(key);
    }
    // Exactly one aside key even though configs are read and saved several times, so the bytes are
    // set aside once, not once per read.
    QCOMPARE(aside.size(), 1);
    QCOMPARE(m_defaults->dataValue(aside.first()), std::optional(stored));
    QCOMPARE(service().configs().size(), readable + 1);
}

// Flipping refuseSaves before the first service() call makes the service's first password save
// fail.
void TestNavidromeService::aPasswordThatCannotBeKeptFailsTheSave()
{
    m_passwords.refuseSaves = true;
    const auto failure = service().saveConfig(NavidromeConfig(u"a"_s, u"http://a"_s, u"u"_s), u"pw"_s);
    QVERIFY(failure);
    QCOMPARE(failure->message(), u"无法保存密码，请确认系统钥匙串可用"_s);
    QVERIFY(service().configs().isEmpty());
    // The defaults were never written, so a failed password save leaves no half-saved server.
    QVERIFY(!m_defaults->contains(NavidromeService::configsKey));
}

// The scenario text picks a setup branch in connectionOutcomes; an empty expected message means
// the connection succeeds.
void TestNavidromeService::connectionOutcomes_data()
{
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<QString>("expected"); // empty: success

    QTest::addRow("right password") << "ok" << "";
    QTest::addRow("wrong password") << "wrong password" << "认证失败，请检查用户名和密码";
    QTest::addRow("missing parameter") << "missing" << "请求缺少必需的参数";
    // A wrong API path (404) and a server error (500) both give the same generic connection
    // message.
    QTest::addRow("wrong API path") << "404" << "连接失败";
    QTest::addRow("server error") << "500" << "连接失败";
    QTest::addRow("a web page") << "html" << "服务器返回的数据格式无法识别";
    QTest::addRow("truncated reply") << "truncated" << "服务器返回的数据格式无法识别";
    QTest::addRow("failed without error") << "failed bare" << "请求失败";
    QTest::addRow("refused") << "refused" << NetworkErrorText::text(QNetworkReply::ConnectionRefusedError);
    QTest::addRow("time-out") << "stall" << NetworkErrorText::text(QNetworkReply::TimeoutError);
    QTest::addRow("address that does not parse") << "bad address" << "服务器地址无效";
}

// Each row changes only the password, the address or the server's ping reply, then saves and
// connects and compares the message and resulting state.
void TestNavidromeService::connectionOutcomes()
{
    QFETCH(QString, scenario);
    QFETCH(QString, expected);
    QString serverURL = m_server->serverURL();
    QString password = kPassword;
    if (scenario == u"wrong password")
        password = u"sesame"_s;
    else if (scenario == u"missing")
        m_server->overrideReply(u"ping"_s, TestHttpResponse::json(SubsonicTestServer::failedReply(10, u"Required parameter is missing: f"_s)));
    else if (scenario == u"404")
        serverURL += u"/nothing"_s;
    else if (scenario == u"500")
        m_server->overrideReply(u"ping"_s, TestHttpResponse::text(500, "oops"));
    else if (scenario == u"html")
        m_server->overrideReply(u"ping"_s, TestHttpResponse::text(200, "<html>hello</html>", "text/html"));
    else if (scenario == u"truncated")
        m_server->overrideReply(u"ping"_s, TestHttpResponse::json(SubsonicTestServer::okReply().chopped(5)));
    else if (scenario == u"failed bare")
        m_server->overrideReply(u"ping"_s, TestHttpResponse::json(R"({"subsonic-response":{"status":"failed"}})"));
    else if (scenario == u"stall") {
        // The time-out is what this row tests; every other row keeps the long ones, so that a slow
        // machine's reply never reads as a time-out.
        m_timeouts = {200ms, 1000ms};
        // A reply with the Stall ending never completes, so only the service's time-out can end
        // the request.
        TestHttpResponse stall;
        stall.ending = TestHttpResponse::Ending::Stall;
        m_server->overrideReply(u"ping"_s, stall);
    } else if (scenario == u"bad address")
        serverURL = u"http://nd lan"_s;
    else if (scenario == u"refused") {
        // Binding a local listener and closing it frees a port that nothing listens on, so the
        // connection is refused.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        serverURL = u"http://127.0.0.1:%1"_s.arg(closed.serverPort());
        closed.close();
    }

    const NavidromeConfig config(u"n"_s, serverURL, kUser);
    // Saved first because connect reads the password from the store by the config's key.
    QVERIFY(!service().saveConfig(config, password));
    const auto failure = connectAndWait(config);
    // A successful connect maps to an empty string, matching the success row's empty expectation.
    QCOMPARE(failure ? failure->message() : QString(), expected);
    QCOMPARE(service().isConnected(), expected.isEmpty());
    QCOMPARE(service().currentConfig().has_value(), expected.isEmpty());
    QCOMPARE(service().error().value_or(QString()), expected);
    // Nothing the user reads carries the address or its token.
    QVERIFY(!service().error().value_or(QString()).contains(u"127.0.0.1"_s));
}

// With the password gone, connect must fail through its callback without setting the visible error
// and without sending anything.
void TestNavidromeService::connectWithoutPasswordChangesNothing()
{
    const NavidromeConfig config = savedServer();
    m_passwords.items.clear();
    QSignalSpy errors(&service(), &NavidromeService::errorChanged);
    const auto failure = connectAndWait(config);
    QCOMPARE(failure->message(), u"无法获取密码"_s);
    // No errorChanged emission, so a missing password is reported only to the caller.
    QCOMPARE(errors.count(), 0);
    QVERIFY(m_server->http().requests().isEmpty());
}

// testConnection takes the password directly and works on an unsaved config. It may flip only the
// testing flag, never the connection, the error, the saved list or the password store.
void TestNavidromeService::aTestChangesNothingButTheTestFlag()
{
    const NavidromeConfig unsaved(u"n"_s, m_server->serverURL(), kUser);
    QSignalSpy testing(&service(), &NavidromeService::isTestingChanged);
    QSignalSpy connected(&service(), &NavidromeService::isConnectedChanged);
    QSignalSpy errors(&service(), &NavidromeService::errorChanged);
    for (const QString &password : {kPassword, u"wrong"_s}) {
        bool done = false;
        std::optional<NavidromeServiceError> outcome;
        service().testConnection(unsaved, password, [&](const std::optional<NavidromeServiceError> &failure) {
            outcome = failure;
            done = true;
        });
        // The flag is already set when testConnection returns, before any reply arrives.
        QVERIFY(service().isTesting());
        QTRY_VERIFY(done);
        QVERIFY(!service().isTesting());
        QCOMPARE(outcome.has_value(), password != kPassword);
    }
    // Two rounds, each turning testing on and then off, give four emissions.
    QCOMPARE(testing.count(), 4);
    QCOMPARE(connected.count(), 0);
    QCOMPARE(errors.count(), 0);
    QVERIFY(service().configs().isEmpty());
    QVERIFY(m_passwords.items.isEmpty());
}

// Uses a user name full of query delimiters to check that every request is signed with the u, t,
// s, v and c keys in that order and reaches the server intact.
void TestNavidromeService::everyCallIsSignedAsTheServerChecks()
{
    // A user name with the characters a query treats specially reaches the server as typed.
    const QString user = u"a+b&c=d e"_s;
    // Replaces the server from init with one that expects this user; the old one is destroyed by
    // the assignment.
    m_server = std::make_unique<SubsonicTestServer>(user, kPassword);
    QVERIFY(m_server->listen());
    m_server->addTrack({u"1"_s, u"一"_s, u"甲"_s, u"乙"_s, u"al"_s, 10, 1, u"c1"_s});
    const NavidromeConfig config(u"n"_s, m_server->serverURL(), user);
    QVERIFY(!service().saveConfig(config, kPassword));
    QVERIFY(!connectAndWait(config));
    loadAndWait();
    QCOMPARE(service().error(), std::nullopt);
    QCOMPARE(service().songs().size(), 1);
    const Song loaded = service().songs().first();
    QSignalSpy songs(&service(), &NavidromeService::songsChanged);
    service().searchSongs(u"一 & 二"_s);
    QVERIFY(songs.wait(10000));

    const QStringList signing{u"u"_s, u"t"_s, u"s"_s, u"v"_s, u"c"_s};
    const QList<TestHttpRequest> requests = m_server->http().requests();
    // Three calls in all: ping from connect, getRandomSongs from the load and search3 from the
    // search.
    QCOMPARE(requests.size(), 3);
    // Signing keys come first, then the call's own parameters, with f last.
    QCOMPARE(keysOf(m_server->calls(u"ping"_s).first()), signing + QStringList({u"f"_s}));
    const TestHttpRequest random = m_server->calls(u"getRandomSongs"_s).first();
    QCOMPARE(keysOf(random), signing + QStringList({u"size"_s, u"f"_s}));
    QCOMPARE(random.queryValue(u"size"_s), u"200"_s);
    const TestHttpRequest search = m_server->calls(u"search3"_s).first();
    QCOMPARE(keysOf(search), signing + QStringList({u"query"_s, u"songCount"_s, u"f"_s}));
    QCOMPARE(search.queryValue(u"query"_s), u"一 & 二"_s);
    QCOMPARE(search.queryValue(u"songCount"_s), u"120"_s);

    QSet<QString> salts;
    for (const TestHttpRequest &request : requests) {
        QCOMPARE(request.queryValue(u"u"_s), user);
        QCOMPARE(request.queryValue(u"v"_s), u"1.16.1"_s);
        QCOMPARE(request.queryValue(u"c"_s), u"AureloPlayer"_s);
        QCOMPARE(request.queryValue(u"f"_s), u"json"_s);
        // The password itself never travels in the request target, only the token and salt derived
        // from it.
        QVERIFY(!request.target.contains(QUrl::toPercentEncoding(kPassword)));
        salts.insert(request.queryValue(u"s"_s));
    }
    // The song carries two more signed addresses, each with its own salt.
    salts.insert(QUrlQuery(*loaded.assetURL()).queryItemValue(u"s"_s));
    salts.insert(QUrlQuery(*loaded.artworkURL()).queryItemValue(u"s"_s));
    // Three request salts plus the salts in the song's audio and artwork addresses give five, all
    // distinct, so each signature draws a fresh salt.
    QCOMPARE(salts.size(), 3 + 2);
}

// Checks how server song records map to songs, including the placeholders for missing fields, and
// that the signed cover and stream addresses are accepted by the server.
void TestNavidromeService::songsAreMappedWithWorkingSignedAddresses()
{
    m_server->addTrack({u"a_b_c"_s, u"晴天"_s, u"周杰伦"_s, u"叶惠美"_s, u"al-7"_s, 269, 3, u"mf-1"_s});
    QJsonObject bare{{u"id"_s, u"2"_s}, {u"title"_s, u""_s}};
    m_server->addRawSong(bare);
    m_server->addRawSong({{u"id"_s, u"3"_s}, {u"title"_s, u"无专辑号"_s}, {u"album"_s, u"专辑"_s}, {u"artist"_s, u""_s}});
    const QByteArray cover = TestPictures::png(QSize(8, 8), Qt::red);
    m_server->setCover(u"mf-1"_s, cover);
    // 300000 bytes, so a request for bytes 1000 to 1999 lies well inside the file.
    const QByteArray audio(300000, 'x');
    m_server->setAudio(u"a_b_c"_s, audio, "audio/mpeg");

    const NavidromeConfig config = savedServer();
    QVERIFY(!connectAndWait(config));
    // Captured before the load so dateAdded can be checked against it.
    const QDateTime before = QDateTime::currentDateTimeUtc();
    loadAndWait();
    const QList<Song> songs = service().songs();
    QCOMPARE(songs.size(), 3);
    const QString prefix = u"navidrome_"_s + config.idText() + u"_"_s;

    const Song &full = songs.at(0);
    QCOMPARE(full.id(), prefix + u"a_b_c"_s);
    QCOMPARE(full.title(), u"晴天"_s);
    QCOMPARE(full.artist(), u"周杰伦"_s);
    QCOMPARE(full.album(), u"叶惠美"_s);
    QCOMPARE(full.albumId(), prefix + u"album_al-7"_s);
    QCOMPARE(full.duration(), 269.0);
    QCOMPARE(full.trackNumber(), 3);
    // Allows dateAdded to fall up to one second before the captured time.
    QVERIFY(full.dateAdded() >= before.addSecs(-1));
    QVERIFY(!full.embeddedLyrics() && !full.artworkData());

    const Song &bareSong = songs.at(1);
    QCOMPARE(bareSong.title(), QString());
    // An absent artist or album gets a placeholder name, and the album id falls back to the
    // unknown form.
    QCOMPARE(bareSong.artist(), u"未知艺术家"_s);
    QCOMPARE(bareSong.album(), u"未知专辑"_s);
    // With no album either, the album id ends in "album_unknown".
    QCOMPARE(bareSong.albumId(), prefix + u"album_unknown"_s);
    QCOMPARE(bareSong.duration(), 0.0);
    QCOMPARE(bareSong.trackNumber(), 0);
    QVERIFY(!bareSong.artworkURL());
    QVERIFY(bareSong.assetURL());
    // Without an album id the album name forms it, here giving prefix + "album_专辑".
    QCOMPARE(songs.at(2).albumId(), prefix + u"album_专辑"_s);
    // An artist sent as an empty string stays empty; only an absent artist gets the placeholder.
    QCOMPARE(songs.at(2).artist(), QString());

    // The signed addresses are accepted by the server: the cover and the audio (a range of it).
    QNetworkReply *coverReply = m_network->get(QNetworkRequest(*full.artworkURL()));
    QTRY_VERIFY(coverReply->isFinished());
    QCOMPARE(coverReply->readAll(), cover);
    QCOMPARE(m_server->calls(u"getCoverArt"_s).first().queryValue(u"size"_s), u"400"_s);
    QNetworkRequest rangeRequest(*full.assetURL());
    // Asks for bytes 1000 to 1999, so the expected body is 1000 bytes starting at offset 1000 and
    // the status is 206 Partial Content.
    rangeRequest.setRawHeader("Range", "bytes=1000-1999");
    QNetworkReply *audioReply = m_network->get(rangeRequest);
    QTRY_VERIFY(audioReply->isFinished());
    QCOMPARE(audioReply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 206);
    QCOMPARE(audioReply->readAll(), audio.mid(1000, 1000));
    QCOMPARE(m_server->calls(u"stream"_s).first().queryValue(u"id"_s), u"a_b_c"_s);
    // Replies from QNetworkAccessManager::get belong to the caller, so the test frees them.
    delete coverReply;
    delete audioReply;
}

// Each row replaces the random-songs reply after a first load has succeeded; an empty expectation
// means no error.
void TestNavidromeService::songLoadFailures_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("expected");

    QTest::addRow("server error") << 500 << QByteArray("oops") << "拉取歌曲失败";
    QTest::addRow("failed with message") << 200 << SubsonicTestServer::failedReply(0, u"内部错误"_s) << "请求失败：内部错误";
    QTest::addRow("failed without error") << 200 << QByteArray(R"({"subsonic-response":{"status":"failed"}})")
                                          << "请求失败";
    // The second song has a numeric id, which makes the whole reply rejected instead of just that
    // song being skipped.
    QTest::addRow("one malformed song")
        << 200 << SubsonicTestServer::okReply({{u"randomSongs"_s, QJsonObject{{u"song"_s, QJsonArray{
               QJsonObject{{u"id"_s, u"1"_s}, {u"title"_s, u"a"_s}}, QJsonObject{{u"id"_s, 2}, {u"title"_s, u"b"_s}}}}}}})
        << "服务器返回的数据格式无法识别";
    QTest::addRow("truncated") << 200 << SubsonicTestServer::okReply().chopped(3) << "服务器返回的数据格式无法识别";
    // A 50 MiB string field is spliced near the end of an ok reply, so the body is oversized while
    // still a plain JSON reply.
    QByteArray huge = SubsonicTestServer::okReply();
    huge.insert(huge.size() - 2, ",\"padding\":\"" + QByteArray(50 * 1024 * 1024, 'x') + "\"");
    QTest::addRow("50 MB reply") << 200 << huge << "服务器返回的数据过大";
    // A valid reply with no songs is a success and leaves an empty list.
    QTest::addRow("ok without songs") << 200 << SubsonicTestServer::okReply() << "";
}

// The first load fills the list with one song, so each row shows whether a failing reload keeps it
// or a successful one replaces it.
void TestNavidromeService::songLoadFailures()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, expected);
    m_server->addTrack({u"1"_s, u"一"_s, u"甲"_s, u"乙"_s, u"al"_s, 10, 1, {}});
    QVERIFY(!connectAndWait(savedServer()));
    loadAndWait();
    QCOMPARE(service().songs().size(), 1);

    m_server->overrideReply(u"getRandomSongs"_s, TestHttpResponse::text(status, body, "application/json"));
    loadAndWait();
    QCOMPARE(service().error().value_or(QString()), expected);
    // Only the "ok without songs" row expects no error, and it empties the list; every failing row
    // keeps the song from the first load.
    QCOMPARE(service().songs().size(), expected.isEmpty() ? 0 : 1);
}

// Search text is trimmed before it is sent, and text that trims to nothing clears the list without
// a request or any isSearching change.
void TestNavidromeService::searchSendsTheTrimmedTextAndBlankEmpties()
{
    m_server->addTrack({u"1"_s, u"晴天"_s, u"周杰伦"_s, u"叶惠美"_s, u"al"_s, 10, 1, {}});
    m_server->addTrack({u"2"_s, u"稻香"_s, u"周杰伦"_s, u"魔杰座"_s, u"al2"_s, 10, 1, {}});
    QVERIFY(!connectAndWait(savedServer()));
    service().searchSongs(u" \n 晴天\t "_s);
    QTRY_COMPARE(service().songs().size(), 1);
    QVERIFY(!service().isSearching());
    QCOMPARE(m_server->calls(u"search3"_s).first().queryValue(u"query"_s), u"晴天"_s);

    m_server->http().clearRequests();
    QSignalSpy searching(&service(), &NavidromeService::isSearchingChanged);
    // Whitespace and newlines only, so after trimming nothing is left to search for.
    service().searchSongs(u" \n "_s);
    QVERIFY(service().songs().isEmpty());
    QCOMPARE(searching.count(), 0);
    QCOMPARE(EventBarrier::requestsInFlight(*m_network), 0);
    QVERIFY(m_server->http().requests().isEmpty());
}

// Two searches overlap, and the older one's answer arrives last; it must not replace the newer
// results.
void TestNavidromeService::anOvertakenSearchIsDropped()
{
    m_server->addTrack({u"1"_s, u"晴天"_s, u"周杰伦"_s, u"叶惠美"_s, u"al"_s, 10, 1, {}});
    m_server->addTrack({u"2"_s, u"稻香"_s, u"周杰伦"_s, u"魔杰座"_s, u"al2"_s, 10, 1, {}});
    QVERIFY(!connectAndWait(savedServer()));
    // The first search is answered late, after the second.
    TestHttpResponse late = TestHttpResponse::json(SubsonicTestServer::okReply(
        {{u"searchResult3"_s, QJsonObject{{u"song"_s, QJsonArray{SubsonicTestServer::songJson(
                                              {u"9"_s, u"旧结果"_s, u"x"_s, u"y"_s, u"z"_s, 1, 1, {}})}}}}}));
    // Delays the first search's answer by 300 ms so the second search's answer arrives first.
    late.delay = 300ms;
    m_server->overrideReply(u"search3"_s, late);
    service().searchSongs(u"旧"_s);
    // Waits until the server has received the first search, so it is truly in flight before the
    // second begins.
    QTRY_COMPARE(m_server->calls(u"search3"_s).size(), 1);
    // Removes the override, so the second search gets the server's normal answer from its tracks.
    m_server->overrideReply(u"search3"_s, std::nullopt);
    service().searchSongs(u"稻香"_s);
    QTRY_COMPARE(service().songs().size(), 1);
    QCOMPARE(service().songs().first().title(), u"稻香"_s);
    // Once no request is under way, the first search's answer can no longer come.
    QTRY_COMPARE_WITH_TIMEOUT(EventBarrier::requestsInFlight(*m_network), 0, 10000);
    QCOMPARE(service().songs().first().title(), u"稻香"_s);
    QVERIFY(!service().isSearching());
}

// A saved but unconnected server must not lead to any request; loading and searching each set a
// "connect first" error instead.
void TestNavidromeService::withoutConnectionNothingIsRequested()
{
    savedServer();
    QSignalSpy searching(&service(), &NavidromeService::isSearchingChanged);
    service().loadDefaultSongs();
    QCOMPARE(service().error(), std::optional(u"请先连接 Navidrome"_s));
    // Even a blank search reports the missing connection rather than quietly clearing the list.
    service().searchSongs(u"  "_s);
    QCOMPARE(service().error(), std::optional(u"请先连接 Navidrome"_s));
    QCOMPARE(searching.count(), 0);
    QVERIFY(m_server->http().requests().isEmpty());
}

void TestNavidromeService::lyricsLookup_data()
{
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<QString>("expected"); // "<none>": no lyrics
    QTest::addColumn<QStringList>("calls");

    const QStringList byId{u"getLyricsBySongId"_s};
    const QStringList both{u"getLyricsBySongId"_s, u"getLyrics"_s};
    QTest::addRow("structured by id") << "structured" << "[00:01.50]第一句\n[01:02.00]第二句" << byId;
    // An offset of 1200 ms is subtracted from each line: 1500 becomes 300 ([00:00.30]) and 62000
    // becomes 60800 ([01:00.80]).
    QTest::addRow("structured with offset") << "offset" << "[00:00.30]第一句\n[01:00.80]第二句" << byId;
    QTest::addRow("classic by id") << "classic" << "[00:01.00]第一句\n[01:02.00]第二句" << byId;
    QTest::addRow("unsynced by id") << "plain" << "第一句\n第二句" << byId;
    // An empty result from the by-id call ends the lookup without trying artist and title.
    QTest::addRow("empty text ends the lookup") << "empty classic" << "" << byId;
    QTest::addRow("none by id, found by artist and title") << "fallback" << "[00:05.00]备用" << both;
    QTest::addRow("by-id call fails, found by artist and title") << "by id fails" << "[00:05.00]备用" << both;
    QTest::addRow("nowhere") << "nowhere" << "<none>" << both;
    // Title and artist that trim to nothing skip the artist-and-title fallback.
    QTest::addRow("blank artist and title") << "blank names" << "<none>" << byId;
    QTest::addRow("not a Navidrome song") << "webdav" << "<none>" << QStringList();
    QTest::addRow("deleted server") << "deleted" << "<none>" << QStringList();
    QTest::addRow("password gone") << "no password" << "<none>" << QStringList();
}

// The fallback lyrics are registered for every row, so a row that expects only the by-id call also
// shows the fallback was not tried. No row may change the visible error.
void TestNavidromeService::lyricsLookup()
{
    QFETCH(QString, scenario);
    QFETCH(QString, expected);
    QFETCH(QStringList, calls);
    // The song's server is saved but not connected: lyrics come from the song's own server.
    const NavidromeConfig config = savedServer();
    const QString serverSongId = u"tr_1"_s;
    // The song id joins the config id with the server's own song id; the title carries spaces that
    // the fallback query must trim.
    Song song(Song::Source::Navidrome, NavidromeSongId::songId(config.id(), serverSongId), u" 晴天 "_s, u"周杰伦"_s, u"叶惠美"_s, u"al"_s, 10);
    // Registered under the trimmed title and the artist, so the fallback finds it only when the
    // service trims the title before sending.
    m_server->setLyricsByArtistTitle(u"周杰伦"_s, u"晴天"_s, u"[00:05.00]备用"_s);
    const QList<std::pair<qint64, QString>> lines{{1500, u"第一句"_s}, {62000, u"第二句"_s}};

    if (scenario == u"structured")
        m_server->setLyricsById(serverSongId, SubsonicTestServer::LyricsShape::Structured, lines);
    else if (scenario == u"offset")
        m_server->setLyricsById(serverSongId, SubsonicTestServer::LyricsShape::Structured, lines, 1200);
    else if (scenario == u"classic")
        m_server->setLyricsById(serverSongId, SubsonicTestServer::LyricsShape::Classic, lines);
    else if (scenario == u"plain")
        m_server->setPlainLyricsById(serverSongId, {u"第一句"_s, u"第二句"_s});
    else if (scenario == u"empty classic")
        m_server->setLyricsById(serverSongId, SubsonicTestServer::LyricsShape::Classic, {});
    else if (scenario == u"by id fails")
        m_server->overrideReply(u"getLyricsBySongId"_s, TestHttpResponse::text(500, "oops"));
    else if (scenario == u"nowhere")
        song = Song(Song::Source::Navidrome, song.id(), u"别的"_s, u"人"_s, u""_s, u""_s, 1);
    else if (scenario == u"blank names")
        song = Song(Song::Source::Navidrome, song.id(), u"  "_s, u"\n"_s, u""_s, u""_s, 1);
    else if (scenario == u"webdav")
        song = Song(Song::Source::WebDAV, u"webdav_"_s + config.idText() + u"_a.mp3"_s, u"晴天"_s, u"周杰伦"_s, u""_s, u""_s, 1);
    else if (scenario == u"deleted")
        service().deleteConfig(config);
    else if (scenario == u"no password")
        m_passwords.items.clear();

    // Spies on errorChanged, since a lyrics lookup must never set or clear the visible error.
    QSignalSpy anyChange(&service(), &NavidromeService::errorChanged);
    const auto lyrics = lyricsFor(song);
    QCOMPARE(lyrics.value_or(u"<none>"_s), expected);
    QStringList made;
    for (const TestHttpRequest &request : m_server->http().requests())
        made.append(request.path().section(u'/', -1).section(u'.', 0, 0));
    QCOMPARE(made, calls);
    if (!made.isEmpty())
        QCOMPARE(m_server->calls(u"getLyricsBySongId"_s).first().queryValue(u"id"_s), serverSongId);
    if (made.size() == 2) {
        const TestHttpRequest byName = m_server->calls(u"getLyrics"_s).first();
        // Skips the five signing keys, leaving the call's own parameters in order.
        QCOMPARE(keysOf(byName).mid(5), (QStringList{u"artist"_s, u"title"_s, u"f"_s}));
        QCOMPARE(byName.queryValue(u"title"_s), song.title().trimmed());
    }
    QCOMPARE(anyChange.count(), 0);
}

QTEST_GUILESS_MAIN(TestNavidromeService)
#include "tst_navidromeservice.moc"
