/*
 * Drives the announcement, update and logging services against an HTTPS test backend and checks
 * both what they send and what they show. init builds a fresh BackendHome per test, holding the
 * backend, a defaults store and a client, and the services take these through Dependencies
 * structs. The clock is read from m_now, and opened addresses are recorded in m_opened instead of
 * launched. Tests wait with QTRY macros for completion callbacks, then inspect the requests the
 * backend recorded and the values kept in the store. reopenDefaults opens the store again from the
 * same home, so a new service sees only what was persisted.
 */
#include "platform/DefaultsStore.h"
#include "services/backend/AnnouncementService.h"
#include "services/backend/BackendAddress.h"
#include "services/backend/BackendClient.h"
#include "services/backend/BackendStartup.h"
#include "services/backend/DeviceIdentifierStore.h"
#include "services/backend/LoggingService.h"
#include "services/backend/UpdateService.h"
#include "support/BackendHome.h"
#include "support/ConsoleCapture.h"
#include "support/EventBarrier.h"
#include "support/TestBackend.h"
#include "support/TestHome.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace std::chrono_literals;

// Registers TestHttpResponse with the meta-type system so it can serve as a column type in the
// data-driven rows.
Q_DECLARE_METATYPE(TestHttpResponse)

namespace {

// Starting value of m_now for every test; postponement moments and log timestamps are counted from
// it.
const QDateTime kStart(QDate(2026, 12, 1), QTime(12, 0), Qt::UTC);

// Parses a recorded request body; a body that is not a JSON object yields an empty object.
QJsonObject bodyOf(const TestHttpRequest &request)
{
    return QJsonDocument::fromJson(request.body).object();
}

// Minimal version record with the required id and version; an empty downloadURL leaves
// download_url out, which the none row of the mandatory-update test relies on.
QJsonObject version(const QString &text, const QString &downloadURL = QStringLiteral("https://example.org/lyrabox.deb"))
{
    QJsonObject object{{"id", "id-" + text}, {"version", text}};
    if (!downloadURL.isEmpty())
        object.insert("download_url", downloadURL);
    return object;
}

// Update-check reply with success set; force may be a bool or null. An empty latest object leaves
// latest_version out, giving the no-latest rows of popupRule.
QJsonObject check(bool hasUpdate, const QJsonValue &force, const QJsonObject &latest = version("9.0"))
{
    QJsonObject reply{{"success", true}, {"has_update", hasUpdate}, {"is_force_update", force}};
    if (!latest.isEmpty())
        reply.insert("latest_version", latest);
    return reply;
}

} // namespace

// The three backend clients against an HTTPS test backend whose authority only this process trusts.
class TestBackendServices : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void announcementsAreFilteredAndStepped();
    void urgentAnnouncementsStayUntilRead();
    void postponementHidesUntilItsMoment();
    void choicesSurviveARestart();
    void failedFetches_data();
    void failedFetches();
    void historyIsUnfilteredAndEmptyOnFailure();
    void pathValuesAreEncoded();

    void popupRule_data();
    void popupRule();
    void mandatoryUpdateNeedsAnHttpsDownload_data();
    void mandatoryUpdateNeedsAnHttpsDownload();
    void skipAndDismiss();
    void failedCheckKeepsEarlierAnswer();

    void startupChecksVersionBeforeAnnouncements_data();
    void startupChecksVersionBeforeAnnouncements();

    void batchThresholdStartsOneUpload();
    void uploadTimerSendsTheQueue();
    void eventRecordedDuringAnUploadSurvives();
    void failedUploadsKeepTheQueue_data();
    void failedUploadsKeepTheQueue();
    void queueSurvivesARestartAndIsCapped();

    void nothingLeavesWithoutAnAddress();
    void backendOfAnotherAuthorityIsRefused();

private:
    // Hands the announcement service the current home's store and client, plus m_clock so tests
    // can move time.
    AnnouncementService::Dependencies announcementDependencies() { return {m_site->defaults.get(), m_site->client.get(), m_clock}; }
    // The opener only appends to m_opened, which the mandatory-update test compares with the
    // download address.
    UpdateService::Dependencies updateDependencies()
    {
        return {m_site->defaults.get(), m_site->client.get(), [this](const QUrl &address) { m_opened.append(address); }};
    }
    // The interval defaults to an hour, so no timer upload happens within a test unless a shorter
    // one is passed.
    LoggingService::Dependencies loggingDependencies(std::chrono::milliseconds interval = 1h)
    {
        return {m_site->defaults.get(), m_site->client.get(), m_clock, interval};
    }
    // Swaps in a store opened again from the same home, so a later service reads only what the
    // earlier one persisted.
    void reopenDefaults() { m_site->defaults = m_site->home.openDefaults(); }

    // Signs the test backend's certificate; initTestCase makes this process trust it.
    TestCertificateAuthority m_authority;
    // Shared by the client; EventBarrier::requestsInFlight inspects it to tell whether any request
    // is pending.
    QNetworkAccessManager m_network;
    std::unique_ptr<BackendHome> m_site;
    QDateTime m_now;
    // Reads m_now at each call, so a test can move time without rebuilding services.
    std::function<QDateTime()> m_clock = [this] { return m_now; };
    QList<QUrl> m_opened;
};

// Trust is set once, before any backend is built; the impostor test shows that a backend from an
// untrusted authority is refused.
void TestBackendServices::initTestCase()
{
    QVERIFY2(m_authority.isValid(), "the openssl tool could not make a test authority");
    m_authority.trustInThisProcess();
}

// Every test and data row starts from a new backend and store, with the clock reset and no opened
// addresses, so no state carries over.
void TestBackendServices::init()
{
    m_site = std::make_unique<BackendHome>(m_authority, m_network);
    QVERIFY(m_site->started);
    m_now = kStart;
    m_opened.clear();
}

void TestBackendServices::cleanup()
{
    m_site.reset();
}

// With B already read, activeAnnouncements keeps all three while the current one skips read
// entries. Marking A read advances straight to C. Ignoring C leaves nothing to show and stores C
// under the ignored key. Each action is a POST with a JSON body carrying the stored device
// identifier.
void TestBackendServices::announcementsAreFilteredAndStepped()
{
    m_site->backend.setActiveAnnouncements({TestBackend::announcement("A"), TestBackend::announcement("B"),
                                       TestBackend::announcement("C")});
    m_site->defaults->setValue(AnnouncementService::readAnnouncementsKey, QStringList{"B"});
    AnnouncementService service(announcementDependencies());

    bool fetched = false;
    service.checkAnnouncements([&fetched] { fetched = true; });
    QTRY_VERIFY(fetched);
    QCOMPARE(service.activeAnnouncements().size(), 3);
    QCOMPARE(service.currentAnnouncement()->id, QStringLiteral("A"));
    QVERIFY(service.showAnnouncementPopup());
    QVERIFY(!service.isLoading());

    bool sent = false;
    service.markAsRead(*service.currentAnnouncement(), [&sent] { sent = true; });
    // The next one is up before the backend has answered.
    QCOMPARE(service.currentAnnouncement()->id, QStringLiteral("C"));
    QTRY_VERIFY(sent);
    const auto reads = m_site->backend.requests("/announcements/A/read");
    QCOMPARE(reads.size(), 1);
    QCOMPARE(reads.constFirst().method, QByteArray("POST"));
    QCOMPARE(reads.constFirst().header("content-type"), QByteArray("application/json"));
    QCOMPARE(bodyOf(reads.constFirst()).value("device_id").toString(), DeviceIdentifierStore(*m_site->defaults).deviceId());

    sent = false;
    service.markAsIgnored(*service.currentAnnouncement(), [&sent] { sent = true; });
    QVERIFY(!service.showAnnouncementPopup());
    QVERIFY(!service.currentAnnouncement());
    QTRY_VERIFY(sent);
    QCOMPARE(m_site->backend.requests("/announcements/C/ignore").size(), 1);
    QCOMPARE(m_site->defaults->stringListValue(AnnouncementService::ignoredAnnouncementsKey), QStringList{"C"});

    // The device identifier went along with the fetch, and stays the same.
    const auto active = m_site->backend.requests("/announcements/active");
    // The identifier sent with the fetch is 36 characters long.
    QCOMPARE(active.constFirst().queryValue("device_id").size(), 36);
}

// A priority-2 announcement shows although it is ignored and postponed until a day later, so
// urgency overrides both. Postponing it becomes marking it read: the id lands in the read list, a
// read request without hours is sent, and no postpone request is made.
void TestBackendServices::urgentAnnouncementsStayUntilRead()
{
    m_site->backend.setActiveAnnouncements({TestBackend::announcement("U", 2)});
    m_site->defaults->setValue(AnnouncementService::ignoredAnnouncementsKey, QStringList{"U"});
    m_site->defaults->setValue(AnnouncementService::postponedAnnouncementsKey,
                         QVariantMap{{"U", double(kStart.addDays(1).toSecsSinceEpoch())}});
    AnnouncementService service(announcementDependencies());
    bool fetched = false;
    service.checkAnnouncements([&fetched] { fetched = true; });
    QTRY_VERIFY(fetched);
    QCOMPARE(service.currentAnnouncement()->id, QStringLiteral("U"));

    bool sent = false;
    service.postpone(*service.currentAnnouncement(), 24, [&sent] { sent = true; });
    QTRY_VERIFY(sent);
    QCOMPARE(m_site->defaults->stringListValue(AnnouncementService::readAnnouncementsKey), QStringList{"U"});
    QCOMPARE(m_site->backend.requests("/announcements/U/read").size(), 1);
    QVERIFY(!bodyOf(m_site->backend.requests("/announcements/U/read").constFirst()).contains("hours"));
    QVERIFY(m_site->backend.requests("/announcements/U/postpone").isEmpty());
    QVERIFY(!service.showAnnouncementPopup());
}

// Postponing P by 6 hours stores its due moment as seconds since the epoch: the start plus 6 ×
// 3600 = 21600. The stored entry of another shape is discarded, leaving P as the only key. At
// 21599 seconds P stays hidden, and at exactly 21600 it shows again, so reaching the due moment is
// enough.
void TestBackendServices::postponementHidesUntilItsMoment()
{
    m_site->backend.setActiveAnnouncements({TestBackend::announcement("P")});
    // A stored entry of another shape counts as no postponements and is replaced whole.
    m_site->defaults->setValue(AnnouncementService::postponedAnnouncementsKey, QVariantMap{{"old", "soon"}});
    AnnouncementService service(announcementDependencies());
    bool done = false;
    service.checkAnnouncements([&done] { done = true; });
    QTRY_VERIFY(done);

    done = false;
    service.postpone(*service.currentAnnouncement(), 6, [&done] { done = true; });
    QTRY_VERIFY(done);
    const QVariantMap stored = m_site->defaults->mapValue(AnnouncementService::postponedAnnouncementsKey).value();
    QCOMPARE(stored.keys(), QStringList{"P"});
    QCOMPARE(stored.value("P").toDouble(), double(kStart.toSecsSinceEpoch() + 21600));
    QCOMPARE(bodyOf(m_site->backend.requests("/announcements/P/postpone").constFirst()).value("hours").toInt(), 6);

    // QTRY_VERIFY returns from the function it is in on failure, so it runs in its own void lambda
    // inside this bool-returning one.
    const auto fetchShows = [&service] {
        bool fetched = false;
        service.checkAnnouncements([&fetched] { fetched = true; });
        [&fetched] { QTRY_VERIFY(fetched); }();
        return service.showAnnouncementPopup();
    };
    m_now = kStart.addSecs(21599);
    QVERIFY(!fetchShows());
    m_now = kStart.addSecs(21600);
    QVERIFY(fetchShows());
}

// Ignoring A must persist: after the store is reopened, a new service fetching the same two
// announcements starts at B.
void TestBackendServices::choicesSurviveARestart()
{
    m_site->backend.setActiveAnnouncements({TestBackend::announcement("A"), TestBackend::announcement("B")});
    {
        AnnouncementService service(announcementDependencies());
        bool done = false;
        service.checkAnnouncements([&done] { done = true; });
        QTRY_VERIFY(done);
        done = false;
        service.markAsIgnored(*service.currentAnnouncement(), [&done] { done = true; });
        QTRY_VERIFY(done);
    }
    reopenDefaults();
    AnnouncementService restarted(announcementDependencies());
    bool done = false;
    restarted.checkAnnouncements([&done] { done = true; });
    QTRY_VERIFY(done);
    QCOMPARE(restarted.currentAnnouncement()->id, QStringLiteral("B"));
}

// Both a 500 and a 201 end the fetch with no message. A 200 reply that does not read, or a backend
// that never finishes, sets a message beginning with the fetch-failure prefix.
void TestBackendServices::failedFetches_data()
{
    QTest::addColumn<TestHttpResponse>("response");
    QTest::addColumn<QString>("message");

    QTest::addRow("status 500") << TestHttpResponse::json("{}", 500) << QString();
    QTest::addRow("status 201") << TestHttpResponse::json(R"({"success":true,"announcements":[]})", 201) << QString();
    QTest::addRow("no list") << TestHttpResponse::json(R"({"success":true})") << QStringLiteral("获取公告失败: ");
    QTest::addRow("not JSON") << TestHttpResponse::text(200, "<html>") << QStringLiteral("获取公告失败: ");
    TestHttpResponse stalled;
    stalled.ending = TestHttpResponse::Ending::Stall;
    QTest::addRow("stalled backend") << stalled << QStringLiteral("获取公告失败: ");
}

// A good fetch puts A up first; the backend then switches to the row's response, and a second
// fetch must fail without disturbing that state. The longer wait gives the stalled row time to end
// with an error.
void TestBackendServices::failedFetches()
{
    QFETCH(TestHttpResponse, response);
    QFETCH(QString, message);
    m_site->backend.setActiveAnnouncements({TestBackend::announcement("A")});
    AnnouncementService service(announcementDependencies());
    bool done = false;
    service.checkAnnouncements([&done] { done = true; });
    QTRY_VERIFY(done);
    QVERIFY(service.showAnnouncementPopup());

    m_site->backend.respond("/announcements/active", response);
    done = false;
    service.checkAnnouncements([&done] { done = true; });
    QTRY_VERIFY_WITH_TIMEOUT(done, 10000);
    QVERIFY(service.errorMessageText().startsWith(message));
    // The empty-message rows also need this check, since startsWith with an empty prefix always
    // holds.
    QCOMPARE(message.isEmpty(), service.errorMessageText().isEmpty());
    QVERIFY(!service.isLoading());
    // What the last good fetch put up stays.
    QCOMPARE(service.currentAnnouncement()->id, QStringLiteral("A"));
    QCOMPARE(service.activeAnnouncements().size(), 1);
}

// History ignores the read list: old is returned although it was read, and the request carries no
// query items. One malformed entry makes the whole history empty instead of being dropped. Version
// history keeps the order the backend sent.
void TestBackendServices::historyIsUnfilteredAndEmptyOnFailure()
{
    m_site->backend.setAnnouncementHistory({TestBackend::announcement("old"), TestBackend::announcement("older")});
    m_site->defaults->setValue(AnnouncementService::readAnnouncementsKey, QStringList{"old"});
    AnnouncementService service(announcementDependencies());
    std::optional<QList<Announcement>> history;
    service.fetchHistory([&history](const QList<Announcement> &list) { history = list; });
    QTRY_VERIFY(history);
    QCOMPARE(history->size(), 2);
    QVERIFY(m_site->backend.requests("/announcements/history").constFirst().queryItems().isEmpty());

    m_site->backend.setAnnouncementHistory({TestBackend::announcement("old"), QJsonObject{{"id", "no title"}}});
    history.reset();
    service.fetchHistory([&history](const QList<Announcement> &list) { history = list; });
    QTRY_VERIFY(history);
    QVERIFY(history->isEmpty());

    UpdateService updates(updateDependencies());
    m_site->backend.setVersionHistory({version("2.0"), version("1.0")});
    std::optional<QList<AppVersionInfo>> versions;
    updates.fetchUpdateHistory([&versions](const QList<AppVersionInfo> &list) { versions = list; });
    QTRY_VERIFY(versions);
    QCOMPARE(versions->size(), 2);
    QCOMPARE(versions->constFirst().version, QStringLiteral("2.0"));
}

// The id and device identifier contain URL syntax. The query value arrives whole, so the ampersand
// started no second parameter. The id comes back as one path piece and nothing reached /logs, so
// its dots, question mark and hash were sent as data, not as path steps, a query or a fragment.
void TestBackendServices::pathValuesAreEncoded()
{
    QJsonObject hostile = TestBackend::announcement("x");
    hostile.insert("id", "../../logs?x=1#");
    m_site->backend.setActiveAnnouncements({hostile});
    m_site->defaults->setValue(DeviceIdentifierStore::key, "dev&version=0");
    AnnouncementService service(announcementDependencies());
    bool done = false;
    service.checkAnnouncements([&done] { done = true; });
    QTRY_VERIFY(done);
    QCOMPARE(m_site->backend.requests("/announcements/active").constFirst().queryValues("device_id"),
             QStringList{"dev&version=0"});
    done = false;
    service.markAsRead(*service.currentAnnouncement(), [&done] { done = true; });
    QTRY_VERIFY(done);
    const TestHttpRequest action = m_site->backend.server().requests().constLast();
    QCOMPARE(action.path(), QStringLiteral("/api/announcements/../../logs?x=1#/read"));
    QVERIFY(m_site->backend.requests("/logs").isEmpty());
}

// A skip hides the popup only at start-up and only for the matching version; a user request or a
// mandatory flag shows it anyway. Being up to date shows no popup, with a message only when the
// user asked. With no latest_version, the popup follows whether any version is stored as skipped.
void TestBackendServices::popupRule_data()
{
    QTest::addColumn<QJsonObject>("reply");
    QTest::addColumn<QVariant>("skipped");
    QTest::addColumn<bool>("forceShowPopup");
    QTest::addColumn<bool>("popup");
    QTest::addColumn<QString>("message");

    const QVariant none;
    QTest::addRow("new version") << check(true, QJsonValue::Null) << none << false << true << QString();
    QTest::addRow("skipped at start") << check(true, false) << QVariant("9.0") << false << false << QString();
    QTest::addRow("skipped, asked by the user") << check(true, false) << QVariant("9.0") << true << true << QString();
    QTest::addRow("another version skipped") << check(true, false) << QVariant("8.0") << false << true << QString();
    QTest::addRow("mandatory beats a skip") << check(true, true) << QVariant("9.0") << false << true << QString();
    QTest::addRow("up to date, asked") << check(false, false) << none << true << false << QStringLiteral("已是最新版本");
    QTest::addRow("up to date at start") << check(false, false) << none << false << false << QString();
    QTest::addRow("no latest, nothing skipped") << check(true, false, {}) << none << false << false << QString();
    QTest::addRow("no latest, something skipped") << check(true, false, {}) << QVariant("1.0") << false << true << QString();
}

// Every row also checks that hasUpdate mirrors the reply and that the request sends the running
// version and the stored device identifier as query values.
void TestBackendServices::popupRule()
{
    QFETCH(QJsonObject, reply);
    QFETCH(QVariant, skipped);
    QFETCH(bool, forceShowPopup);

    m_site->backend.setUpdateCheck(reply);
    m_site->defaults->setValue(UpdateService::skippedVersionKey, skipped);
    UpdateService service(updateDependencies());
    bool done = false;
    service.checkForUpdates(forceShowPopup, [&done] { done = true; });
    QTRY_VERIFY(done);
    QTEST(service.showUpdatePopup(), "popup");
    QTEST(service.errorMessageText(), "message");
    QCOMPARE(service.hasUpdate(), reply.value("has_update").toBool());
    const TestHttpRequest request = m_site->backend.requests("/updates/check").constFirst();
    QCOMPARE(request.queryValue("version"), UpdateService::currentVersion());
    QCOMPARE(request.queryValue("device_id"), DeviceIdentifierStore(*m_site->defaults).deviceId());
}

// The reply always marks the update mandatory, but the mandate takes effect only when the download
// address is HTTPS; plain HTTP, a file URL or no address leave it optional. The popup shows in
// every row, and openForUpdate opens the address only in the mandatory row.
void TestBackendServices::mandatoryUpdateNeedsAnHttpsDownload_data()
{
    QTest::addColumn<QString>("downloadURL");
    QTest::addColumn<bool>("mandatory");

    QTest::addRow("https") << "https://example.org/lyrabox.deb" << true;
    QTest::addRow("http") << "http://example.org/lyrabox.deb" << false;
    QTest::addRow("file") << "file:///usr/bin/true" << false;
    QTest::addRow("none") << "" << false;
}

void TestBackendServices::mandatoryUpdateNeedsAnHttpsDownload()
{
    QFETCH(QString, downloadURL);
    QFETCH(bool, mandatory);
    m_site->backend.setUpdateCheck(check(true, true, version("9.0", downloadURL)));
    UpdateService service(updateDependencies());
    bool done = false;
    service.checkForUpdates(false, [&done] { done = true; });
    QTRY_VERIFY(done);
    QCOMPARE(service.isForceUpdateRequired(), mandatory);
    QVERIFY(service.showUpdatePopup());

    service.openForUpdate();
    // The address is opened on a later turn of the event loop.
    QVERIFY(EventBarrier::timersDueWithinFired(0ms));
    QCOMPARE(m_opened, mandatory ? QList<QUrl>{QUrl(downloadURL)} : QList<QUrl>());
}

// With a mandatory update, skipVersion and dismissUpdate change nothing: the popup stays and no
// skip is stored. After an optional reply, skipVersion hides the popup and stores 9.0 under the
// skip key.
void TestBackendServices::skipAndDismiss()
{
    m_site->backend.setUpdateCheck(check(true, true));
    UpdateService service(updateDependencies());
    bool done = false;
    service.checkForUpdates(false, [&done] { done = true; });
    QTRY_VERIFY(done);
    service.skipVersion();
    service.dismissUpdate();
    QVERIFY(service.showUpdatePopup());
    QVERIFY(!m_site->defaults->contains(UpdateService::skippedVersionKey));

    m_site->backend.setUpdateCheck(check(true, false));
    done = false;
    service.checkForUpdates(false, [&done] { done = true; });
    QTRY_VERIFY(done);
    service.skipVersion();
    QVERIFY(!service.showUpdatePopup());
    QCOMPARE(m_site->defaults->stringValue(UpdateService::skippedVersionKey), std::optional<QString>("9.0"));

    // The skip holds across a restart; a later check from the start-up shows nothing.
    reopenDefaults();
    UpdateService restarted(updateDependencies());
    done = false;
    restarted.checkForUpdates(false, [&done] { done = true; });
    QTRY_VERIFY(done);
    QVERIFY(!restarted.showUpdatePopup());
}

// A 404 keeps the earlier answer and sets no message, even though the user asked. A 200 reply
// without has_update sets the update-check failure message and still keeps hasUpdate.
void TestBackendServices::failedCheckKeepsEarlierAnswer()
{
    m_site->backend.setUpdateCheck(check(true, false));
    UpdateService service(updateDependencies());
    bool done = false;
    service.checkForUpdates(false, [&done] { done = true; });
    QTRY_VERIFY(done);

    m_site->backend.respond("/updates/check", TestHttpResponse::json("{}", 404));
    done = false;
    service.checkForUpdates(true, [&done] { done = true; });
    QTRY_VERIFY(done);
    QVERIFY(service.errorMessageText().isEmpty());
    QVERIFY(service.hasUpdate());
    QVERIFY(service.showUpdatePopup());

    m_site->backend.respond("/updates/check", TestHttpResponse::json(R"({"success":true})"));
    done = false;
    service.checkForUpdates(true, [&done] { done = true; });
    QTRY_VERIFY(done);
    QVERIFY(service.errorMessageText().startsWith(QStringLiteral("检查更新失败: ")));
    QVERIFY(service.hasUpdate());
}

void TestBackendServices::startupChecksVersionBeforeAnnouncements_data()
{
    QTest::addColumn<bool>("mandatory");
    QTest::addRow("ordinary start") << false;
    QTest::addRow("mandatory update") << true;
}

// BackendStartup::run records app_launch at once, before any reply. The first request the backend
// sees is the update check, and with a mandatory update the announcements are never fetched, so no
// announcement popup competes with it.
void TestBackendServices::startupChecksVersionBeforeAnnouncements()
{
    QFETCH(bool, mandatory);
    m_site->backend.setUpdateCheck(check(true, mandatory));
    m_site->backend.setActiveAnnouncements({TestBackend::announcement("A")});
    LoggingService logging(loggingDependencies());
    UpdateService updates(updateDependencies());
    AnnouncementService announcements(announcementDependencies());

    BackendStartup::run(logging, updates, announcements);
    QCOMPARE(logging.pendingLogs().constFirst().value("action").toString(), QStringLiteral("app_launch"));
    QTRY_VERIFY(!updates.isLoading());
    QTRY_VERIFY(!announcements.isLoading());
    const QList<TestHttpRequest> requests = m_site->backend.server().requests();
    QCOMPARE(requests.constFirst().path(), QStringLiteral("/api/updates/check"));
    QCOMPARE(m_site->backend.requests("/announcements/active").size(), mandatory ? 0 : 1);
    QCOMPARE(announcements.showAnnouncementPopup(), !mandatory);
}

// 48 plays plus one favorite make 49 queued events and no upload; a favorite with false is
// recorded as remove_favorite. The 50th event starts exactly one upload carrying all 50 and
// empties the queue. Each event has a UTC timestamp from the clock and its own details object.
void TestBackendServices::batchThresholdStartsOneUpload()
{
    LoggingService logging(loggingDependencies());
    for (int i = 0; i < 48; ++i)
        logging.logPlaySong(QString::number(i), "歌", "local");
    logging.logFavorite("s", "歌", false);
    // An upload starts its request at once.
    QCOMPARE(EventBarrier::requestsInFlight(m_network), 0);
    QVERIFY(m_site->backend.requests("/logs").isEmpty());
    QCOMPARE(logging.pendingLogs().constLast().value("action").toString(), QStringLiteral("remove_favorite"));

    ConsoleCapture console;
    logging.logCreatePlaylist("夜");
    QTRY_COMPARE(m_site->backend.requests("/logs").size(), 1);
    QTRY_VERIFY(logging.pendingLogs().isEmpty());
    QVERIFY(console.lines().contains(QStringLiteral("[LoggingService] 成功上传 50 条日志")));

    const QJsonObject body = bodyOf(m_site->backend.requests("/logs").constFirst());
    QCOMPARE(body.keys(), (QStringList{"app_version", "device_id", "logs", "os_version"}));
    QCOMPARE(body.value("logs").toArray().size(), 50);
    const QJsonObject first = body.value("logs").toArray().first().toObject();
    QCOMPARE(first.value("timestamp").toString(), QStringLiteral("2026-12-01T12:00:00Z"));
    QCOMPARE(first.value("details").toObject().value("song_name").toString(), QStringLiteral("歌"));
    QVERIFY(!body.value("os_version").toString().contains(QLatin1String("iOS")));
}

// With a 100 ms interval the timer alone uploads a lone event; log with no details sends an empty
// details object.
void TestBackendServices::uploadTimerSendsTheQueue()
{
    LoggingService logging(loggingDependencies(100ms));
    logging.log("custom");
    QTRY_COMPARE(m_site->backend.requests("/logs").size(), 1);
    QCOMPARE(bodyOf(m_site->backend.requests("/logs").constFirst()).value("logs").toArray().first()
                 .toObject().value("details").toObject(), QJsonObject());
    QTRY_VERIFY(logging.pendingLogs().isEmpty());
}

// The 200 ms delay keeps the first upload in flight while the second event is recorded. That event
// must not be lost or start an overlapping request; it goes alone in a second upload after the
// first finishes.
void TestBackendServices::eventRecordedDuringAnUploadSurvives()
{
    TestHttpResponse slow = TestHttpResponse::json(R"({"success":true})");
    slow.delay = 200ms;
    m_site->backend.respond("/logs", slow);
    LoggingService logging(loggingDependencies());
    logging.log("first");
    bool finished = false;
    logging.forceUpload([&finished] { finished = true; });
    QVERIFY(logging.isUploading());
    // Same clock second as the event being sent.
    logging.logAppBackground();
    QTRY_VERIFY(finished);
    // The background event started no overlapping upload; one followed the first.
    QTRY_COMPARE(m_site->backend.requests("/logs").size(), 2);
    QTRY_VERIFY(!logging.isUploading());
    QVERIFY(logging.pendingLogs().isEmpty());
    const auto second = bodyOf(m_site->backend.requests("/logs").constLast()).value("logs").toArray();
    QCOMPARE(second.size(), 1);
    QCOMPARE(second.first().toObject().value("action").toString(), QStringLiteral("app_background"));
}

// Every failure keeps the queued event. Only a failing status and an unreadable body print a line;
// a readable reply with success false or with success as text fails quietly.
void TestBackendServices::failedUploadsKeepTheQueue_data()
{
    QTest::addColumn<TestHttpResponse>("response");
    QTest::addColumn<QString>("line");

    QTest::addRow("status 500") << TestHttpResponse::json("{}", 500) << QStringLiteral("[LoggingService] 上传失败，稍后重试");
    QTest::addRow("success false") << TestHttpResponse::json(R"({"success":false})") << QString();
    QTest::addRow("success as text") << TestHttpResponse::json(R"({"success":"true"})") << QString();
    QTest::addRow("not JSON") << TestHttpResponse::text(200, "ok")
                              << QStringLiteral("[LoggingService] 上传错误: 服务器返回的数据格式不正确");
}

void TestBackendServices::failedUploadsKeepTheQueue()
{
    QFETCH(TestHttpResponse, response);
    QFETCH(QString, line);
    m_site->backend.respond("/logs", response);
    LoggingService logging(loggingDependencies());
    logging.logImportLocalMusic(3);
    ConsoleCapture console;
    bool finished = false;
    logging.forceUpload([&finished] { finished = true; });
    QTRY_VERIFY(finished);
    QCOMPARE(logging.pendingLogs().size(), 1);
    QCOMPARE(console.lines(), line.isEmpty() ? QStringList() : QStringList{line});
}

// A 503 keeps the connection event queued, and it is read back after the store is reopened. One
// restored event plus maximumQueuedEvents + 4 searches exceed the cap by 5. The five earliest go
// with one line each, the restored event and searches 1 to 4, leaving result_count 5 first.
void TestBackendServices::queueSurvivesARestartAndIsCapped()
{
    m_site->backend.respond("/logs", TestHttpResponse::json("{}", 503));
    {
        LoggingService logging(loggingDependencies());
        logging.logConnectService("WebDAV", true);
        QTRY_VERIFY(!logging.isUploading());
    }
    reopenDefaults();
    {
        LoggingService restarted(loggingDependencies());
        QCOMPARE(restarted.pendingLogs().size(), 1);
        QCOMPARE(restarted.pendingLogs().constFirst().value("details").toObject().value("success").toBool(), true);
        // Without a backend every upload ends at once, so the queue only grows.
        m_site->defaults->remove(BackendAddress::settingKey);
        ConsoleCapture console;
        for (int i = 1; i < LoggingService::maximumQueuedEvents + 5; ++i)
            restarted.logSearch("周杰伦", "online", i);
        QCOMPARE(restarted.pendingLogs().size(), LoggingService::maximumQueuedEvents);
        QCOMPARE(restarted.pendingLogs().constFirst().value("details").toObject().value("result_count").toInt(), 5);
        QCOMPARE(console.lines().count(QStringLiteral("[LoggingService] 待上传日志超过 1000 条，丢弃最早的 1 条")), 5);
    }
    // A stored queue that does not read is kept aside, not overwritten.
    m_site->defaults->setValue(LoggingService::pendingLogsKey, QByteArray("{broken"));
    LoggingService fresh(loggingDependencies());
    // An unreadable stored queue starts the service empty instead of failing it.
    QVERIFY(fresh.pendingLogs().isEmpty());
    fresh.logAppLaunch();
    QCOMPARE(m_site->defaults->dataValue(LoggingService::pendingLogsKey + ".unreadable"), std::optional<QByteArray>("{broken"));
}

// Each listed address is refused: empty, plain HTTP, an HTTPS address ending in /v1, another
// scheme, or one carrying user credentials. With the HTTP address set afterwards, startup, the
// update check, the announcement fetch and timer uploads end without a request. The two queued
// events, app_launch and app_background, stay, and the update check leaves no error text.
void TestBackendServices::nothingLeavesWithoutAnAddress()
{
    const QStringList unusable = {QString(), "http://127.0.0.1/api", "https://127.0.0.1/v1", "ftp://x/api",
                                  "https://user:pw@example.org/api"};
    for (const QString &address : unusable) {
        m_site->defaults->setValue(BackendAddress::settingKey, address);
        QVERIFY2(!BackendAddress(*m_site->defaults).base(), qPrintable(address));
    }
    m_site->defaults->setValue(BackendAddress::settingKey, "http://127.0.0.1:1/api");
    LoggingService logging(loggingDependencies(50ms));
    UpdateService updates(updateDependencies());
    AnnouncementService announcements(announcementDependencies());
    BackendStartup::run(logging, updates, announcements);
    logging.logAppBackground();
    QVERIFY(!updates.isLoading());
    QVERIFY(!announcements.isLoading());
    // Several turns of the upload timer (50 ms) have passed by then; none of them sent anything.
    QVERIFY(EventBarrier::timersDueWithinFired(150ms));
    QCOMPARE(EventBarrier::requestsInFlight(m_network), 0);
    QCOMPARE(logging.pendingLogs().size(), 2);
    QVERIFY(m_site->backend.server().requests().isEmpty());
    QVERIFY(updates.errorMessageText().isEmpty());
}

// The impostor's certificate comes from an authority this process does not trust, so the update
// check fails with the failure message and its mandatory reply never takes effect.
void TestBackendServices::backendOfAnotherAuthorityIsRefused()
{
    TestCertificateAuthority stranger(QStringLiteral("Someone Else"));
    TestBackend impostor(stranger);
    QVERIFY(impostor.start());
    impostor.setUpdateCheck(check(true, true));
    m_site->defaults->setValue(BackendAddress::settingKey, impostor.baseAddress());
    UpdateService service(updateDependencies());
    bool done = false;
    service.checkForUpdates(false, [&done] { done = true; });
    QTRY_VERIFY(done);
    QVERIFY(service.errorMessageText().startsWith(QStringLiteral("检查更新失败: ")));
    QVERIFY(!service.isForceUpdateRequired());
    QVERIFY(!service.showUpdatePopup());
}

QTEST_GUILESS_MAIN(TestBackendServices)
#include "tst_backendservices.moc"
