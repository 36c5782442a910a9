/*
 * Drives the announcement and update pop-up and history view models through real services that
 * talk to a local HTTPS test backend. Each test checks what a model exposes, and which backend
 * requests and stored defaults its actions produce. init() builds a fresh BackendHome for every
 * test, and its defaults store and client reach the services through the two Dependencies helpers.
 * The view models wrap those services and follow their state, so a service call such as
 * checkAnnouncements or runCheck has to finish before a model is inspected. Data-driven tests pair
 * a _data table with a slot of the same name that QFETCHes each column.
 */
#include "platform/DefaultsStore.h"
#include "platform/images/RemoteImageProvider.h"
#include "services/backend/AnnouncementService.h"
#include "services/backend/BackendAddress.h"
#include "services/backend/BackendClient.h"
#include "services/backend/UpdateService.h"
#include "support/BackendHome.h"
#include "support/EventBarrier.h"
#include "support/TestBackend.h"
#include "support/TestHome.h"
#include "viewmodels/popups/AnnouncementEntry.h"
#include "viewmodels/popups/AnnouncementHistoryViewModel.h"
#include "viewmodels/popups/AnnouncementPopupViewModel.h"
#include "viewmodels/popups/UpdateHistoryViewModel.h"
#include "viewmodels/popups/UpdatePopupViewModel.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTest>

#include <ctime>
#include <memory>

using namespace std::chrono_literals;

// These registrations let TestHttpResponse and optional<QString> serve as QTest data columns,
// which need types known to the meta-type system.
Q_DECLARE_METATYPE(TestHttpResponse)
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// Builds one release record in the JSON shape that AppVersionInfo::fromJson reads, with the same
// fixed UTC creation time for every record. A null notes value leaves release_notes out entirely,
// while an empty string still inserts the key, so tests can tell missing notes from empty ones.
QJsonObject release(const QString &id, const QString &version, const QJsonValue &notes = QJsonValue::Null,
                    bool forced = false)
{
    QJsonObject object{{"id", id}, {"version", version}, {"is_force_update", forced},
                       {"created_at", "2024-03-05T06:07:00Z"}};
    if (!notes.isNull())
        object.insert("release_notes", notes);
    return object;
}

// Parses a record built by release() into the value type that UpdateHistoryViewModel::setVersions
// takes, unwrapping the result directly.
AppVersionInfo versionInfo(const QJsonObject &json)
{
    return AppVersionInfo::fromJson(json).value();
}

// Builds an update-check reply that offers version 9.0. The forced flag is set both at the top
// level and on the release, and download_url is added only when a non-null value is passed, which
// gives updateLayerChoosesItsView its no-download case.
QJsonObject check(const QJsonValue &downloadURL, bool forced, const QJsonValue &notes = QJsonValue::Null)
{
    QJsonObject latest = release("r9", "9.0", notes, forced);
    if (!downloadURL.isNull())
        latest.insert("download_url", downloadURL);
    return {{"success", true}, {"has_update", true}, {"is_force_update", forced}, {"latest_version", latest}};
}

} // namespace

// The logic behind the announcement and update pop-ups and their history screens: what each
// shows of a record, which layer is up, what a choice does, against an HTTPS test backend.
class TestPopupViewModels : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void announcementBadge_data();
    void announcementBadge();
    void onlyWebPicturesLoad_data();
    void onlyWebPicturesLoad();
    void datesInTheMachinesTimeZone();

    void announcementLayer();
    void backdropReadsOnlyWhatIsNotUrgent();
    void announcementHistoryLoads_data();
    void announcementHistoryLoads();
    void answerAfterTheScreenIsGoneIsDropped();

    void updateLayerChoosesItsView_data();
    void updateLayerChoosesItsView();
    void timelineMarks_data();
    void timelineMarks();
    void releaseNotesUnfoldPerEntry();

private:
    // Wires the announcement service to this test's defaults store and client, and leaves the
    // third member empty.
    AnnouncementService::Dependencies announcementDependencies() { return {m_site->defaults.get(), m_site->client.get(), {}}; }
    UpdateService::Dependencies updateDependencies()
    {
        // The opener callback only appends the address to m_opened, so tests can count opens and
        // nothing is launched.
        return {m_site->defaults.get(), m_site->client.get(), [this](const QUrl &address) { m_opened.append(address); }};
    }
    void runCheck(UpdateService &updates);

    // Made once for the whole run and trusted in initTestCase, before any per-test backend is
    // built from it.
    TestCertificateAuthority m_authority;
    QNetworkAccessManager m_network;
    // Rebuilt in init and reset in cleanup, so no test sees another test's backend replies,
    // recorded requests or defaults.
    std::unique_ptr<BackendHome> m_site;
    // Holds the addresses passed to the update service's opener; init clears it.
    QList<QUrl> m_opened;
};

void TestPopupViewModels::initTestCase()
{
    // A zone eight hours ahead of UTC without daylight saving, so dates move across midnight.
    qputenv("TZ", "Asia/Shanghai");
    // tzset makes the C library re-read TZ now, so later local-time conversions in this process
    // use the new zone.
    tzset();
    // Failing here stops the run before any test needs the HTTPS backend.
    QVERIFY2(m_authority.isValid(), "the openssl tool could not make a test authority");
    m_authority.trustInThisProcess();
}

void TestPopupViewModels::init()
{
    // If the server did not start, the QVERIFY inside init aborts the current test.
    m_site = std::make_unique<BackendHome>(m_authority, m_network);
    QVERIFY(m_site->started);
    m_opened.clear();
}

void TestPopupViewModels::cleanup()
{
    m_site.reset();
}

void TestPopupViewModels::runCheck(UpdateService &updates)
{
    bool done = false;
    // checkForUpdates reports completion only through the callback. QTRY_VERIFY keeps running the
    // event loop until the flag is set, which is what lets the HTTPS exchange progress.
    updates.checkForUpdates(false, [&done] { done = true; });
    QTRY_VERIFY(done);
}

void TestPopupViewModels::announcementBadge_data()
{
    QTest::addColumn<int>("priority");
    QTest::addColumn<bool>("showsBadge");
    QTest::addColumn<bool>("urgent");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<QColor>("color");

    const QColor red(0xFF, 0x3B, 0x30);
    const QColor orange(0xFF, 0x95, 0x00);
    // For out-of-range priorities, -1 behaves like 0 (no badge, bell) and 3 like 2 (urgent, red
    // triangle). Both get the same fallback text instead of their neighbour's label.
    QTest::addRow("negative: no badge, not urgent") << -1 << false << false << "未知" << "bell.fill" << orange;
    QTest::addRow("normal: no badge") << 0 << false << false << "普通" << "bell.fill" << orange;
    QTest::addRow("important: orange bell") << 1 << true << false << "重要" << "bell.fill" << orange;
    QTest::addRow("urgent: red triangle") << 2 << true << true << "紧急" << "exclamationmark.triangle.fill" << red;
    QTest::addRow("above urgent: unknown, urgent") << 3 << true << true << "未知" << "exclamationmark.triangle.fill"
                                                   << red;
}

void TestPopupViewModels::announcementBadge()
{
    QFETCH(int, priority);
    Announcement announcement;
    announcement.id = "A";
    announcement.priority = priority;
    // Only id and priority are set, so every badge field here comes from priority alone.
    const AnnouncementEntry entry = AnnouncementEntry::from(announcement);
    QTEST(entry.showsBadge, "showsBadge");
    QTEST(entry.isUrgent, "urgent");
    QTEST(entry.badgeText, "text");
    QTEST(entry.badgeSymbol, "symbol");
    QTEST(entry.badgeColor, "color");
}

void TestPopupViewModels::onlyWebPicturesLoad_data()
{
    QTest::addColumn<std::optional<QString>>("imageURL");
    QTest::addColumn<bool>("loads");

    QTest::addRow("absent") << std::optional<QString>() << false;
    QTest::addRow("empty") << std::optional<QString>(QString()) << false;
    QTest::addRow("not an address") << std::optional<QString>("图片 链接") << false;
    QTest::addRow("relative path") << std::optional<QString>("images/a.png") << false;
    QTest::addRow("local file") << std::optional<QString>("file:///etc/passwd") << false;
    QTest::addRow("ftp") << std::optional<QString>("ftp://example.org/a.png") << false;
    QTest::addRow("data") << std::optional<QString>("data:image/png;base64,AAAA") << false;
    QTest::addRow("another image provider") << std::optional<QString>("image://playlistcover/1") << false;
    QTest::addRow("https without a host") << std::optional<QString>("https:///a.png") << false;
    QTest::addRow("https") << std::optional<QString>("https://img.example.org/a.png?sig=secret") << true;
    QTest::addRow("http") << std::optional<QString>("http://img.example.org/a.png") << true;
}

void TestPopupViewModels::onlyWebPicturesLoad()
{
    QFETCH(std::optional<QString>, imageURL);
    QFETCH(bool, loads);
    const QUrl source = AnnouncementEntry::imageSourceFor(imageURL);
    // An empty QUrl is the answer for "do not load".
    QCOMPARE(!source.isEmpty(), loads);
    if (loads) {
        // The screens get the one network loader's key, never the address with its query.
        QCOMPARE(source.scheme(), QStringLiteral("image"));
        QVERIFY(!source.toString().contains("secret"));
        // The key is the path after its leading slash, and the provider must map it back to the
        // full original address, query included.
        QCOMPARE(RemoteImageProvider::addressFor(source.path().mid(1)), std::optional<QUrl>(QUrl(*imageURL)));
    }
}

void TestPopupViewModels::datesInTheMachinesTimeZone()
{
    Announcement announcement;
    // 06:07 UTC is 14:07 in the zone set in initTestCase. The short text keeps only month and day,
    // and the full text adds the year and the local time.
    announcement.createdAt = QDateTime(QDate(2024, 3, 5), QTime(6, 7), Qt::UTC);
    AnnouncementEntry entry = AnnouncementEntry::from(announcement);
    QCOMPARE(entry.shortDateText, QStringLiteral("03月05日"));
    QCOMPARE(entry.fullDateText, QStringLiteral("2024年03月05日 14:07"));

    // Late on New Year's Eve in UTC is already the next year here.
    announcement.createdAt = QDateTime(QDate(2024, 12, 31), QTime(16, 30), Qt::UTC);
    entry = AnnouncementEntry::from(announcement);
    QCOMPARE(entry.shortDateText, QStringLiteral("01月01日"));
    QCOMPARE(entry.fullDateText, QStringLiteral("2025年01月01日 00:30"));

    // The update history converts dates the same way: 16:30 UTC on 31 December becomes 1 January,
    // and its date text has no time part.
    UpdateService updates(updateDependencies());
    UpdateHistoryViewModel history(updates);
    QJsonObject late = release("r1", "1.0");
    late.insert("created_at", "2024-12-31T16:30:00Z");
    history.setVersions({versionInfo(late)}, "1.0");
    QCOMPARE(history.data(history.index(0), UpdateHistoryViewModel::DateTextRole).toString(),
             QStringLiteral("2025年01月01日"));
}

void TestPopupViewModels::announcementLayer()
{
    // The active list is served in this order, and the card is expected to show A first, then B,
    // then C.
    m_site->backend.setActiveAnnouncements({TestBackend::announcement("A", 1), TestBackend::announcement("B"),
                                       TestBackend::announcement("C")});
    AnnouncementService announcements(announcementDependencies());
    UpdateService updates(updateDependencies());
    AnnouncementPopupViewModel popup(announcements, updates);
    // The spy is made before the fetch, so it counts the stateChanged that the fetched
    // announcements cause.
    QSignalSpy changes(&popup, &AnnouncementPopupViewModel::stateChanged);
    QVERIFY(!popup.isShown());

    bool fetched = false;
    announcements.checkAnnouncements([&fetched] { fetched = true; });
    QTRY_VERIFY(fetched);
    QVERIFY(popup.isShown());
    QVERIFY(changes.size() > 0);
    QCOMPARE(popup.entry().id, QStringLiteral("A"));
    QCOMPARE(popup.entry().title, QStringLiteral("公告 A"));

    // Each choice puts up the next announcement, and the card stays to show it.
    popup.markAsRead();
    QVERIFY(popup.isShown());
    QCOMPARE(popup.entry().id, QStringLiteral("B"));
    popup.postpone(6);
    QVERIFY(popup.isShown());
    QCOMPARE(popup.entry().id, QStringLiteral("C"));
    // A mandatory update removes the layer, whatever the announcement service holds.
    m_site->backend.setUpdateCheck(check("https://example.org/lyrabox.deb", true));
    runCheck(updates);
    // The service still wants its pop-up. The layer hides only because a forced update with an
    // https download is now pending.
    QVERIFY(announcements.showAnnouncementPopup());
    QVERIFY(!popup.isShown());
    // Nothing reaches the backend from a hidden layer.
    popup.markAsIgnored();
    // C stays current, which shows that markAsIgnored on the hidden card reached neither the
    // service nor the backend.
    QCOMPARE(announcements.currentAnnouncement()->id, QStringLiteral("C"));

    // A reply with no update clears the forced state, so the card for C returns, and this time the
    // ignore takes effect and closes the layer.
    m_site->backend.setUpdateCheck(QJsonObject{{"success", true}, {"has_update", false}});
    runCheck(updates);
    QVERIFY(popup.isShown());
    popup.markAsIgnored();
    QVERIFY(!popup.isShown());

    // QTRY_COMPARE waits for the posts to arrive. Exactly one ignore for C confirms that the
    // earlier call on the hidden layer sent nothing.
    QTRY_COMPARE(m_site->backend.requests("/announcements/C/ignore").size(), 1);
    QTRY_COMPARE(m_site->backend.requests("/announcements/A/read").size(), 1);
    QTRY_COMPARE(m_site->backend.requests("/announcements/B/postpone").size(), 1);
    // Each choice is also kept locally: read and ignored ids as string lists, and postponed ids as
    // keys of a map.
    QCOMPARE(m_site->defaults->stringListValue(AnnouncementService::readAnnouncementsKey), QStringList{"A"});
    QCOMPARE(m_site->defaults->stringListValue(AnnouncementService::ignoredAnnouncementsKey), QStringList{"C"});
    QVERIFY(m_site->defaults->mapValue(AnnouncementService::postponedAnnouncementsKey)->contains("B"));
}

void TestPopupViewModels::backdropReadsOnlyWhatIsNotUrgent()
{
    // U has priority 2, which announcementBadge shows to be urgent; N is not.
    m_site->backend.setActiveAnnouncements({TestBackend::announcement("U", 2), TestBackend::announcement("N")});
    AnnouncementService announcements(announcementDependencies());
    UpdateService updates(updateDependencies());
    AnnouncementPopupViewModel popup(announcements, updates);
    bool fetched = false;
    announcements.checkAnnouncements([&fetched] { fetched = true; });
    QTRY_VERIFY(fetched);

    QVERIFY(popup.entry().isUrgent);
    // A backdrop click leaves an urgent card in place, so only an explicit choice moves past it.
    // On the normal card N the same click closes the layer and also records N as read.
    popup.backdropClicked();
    QCOMPARE(popup.entry().id, QStringLiteral("U"));
    popup.markAsRead();
    QCOMPARE(popup.entry().id, QStringLiteral("N"));
    popup.backdropClicked();
    QVERIFY(!popup.isShown());
    QCOMPARE(m_site->defaults->stringListValue(AnnouncementService::readAnnouncementsKey), (QStringList{"U", "N"}));
}

void TestPopupViewModels::announcementHistoryLoads_data()
{
    QTest::addColumn<bool>("replaced");
    QTest::addColumn<TestHttpResponse>("answer");
    QTest::addColumn<int>("count");

    // When replaced is false the empty response is unused, and the backend serves the history set
    // below.
    QTest::addRow("history") << false << TestHttpResponse() << 3;
    // A 500 reply and a reply whose announcements field is not an array must both end loading with
    // zero rows.
    QTest::addRow("server error") << true << TestHttpResponse::text(500, "boom") << 0;
    QTest::addRow("unreadable reply") << true
                                      << TestHttpResponse::json("{\"success\": true, \"announcements\": 5}") << 0;
}

void TestPopupViewModels::announcementHistoryLoads()
{
    QFETCH(bool, replaced);
    QFETCH(TestHttpResponse, answer);
    QFETCH(int, count);
    // Inactive and already-read announcements are listed like any other.
    QJsonObject inactive = TestBackend::announcement("I", 3);
    inactive.insert("is_active", false);
    m_site->backend.setAnnouncementHistory({TestBackend::announcement("A", 1), inactive, TestBackend::announcement("R")});
    m_site->defaults->setValue(AnnouncementService::readAnnouncementsKey, QStringList{"R"});
    if (replaced)
        m_site->backend.respond("/announcements/history", answer);

    AnnouncementService announcements(announcementDependencies());
    AnnouncementHistoryViewModel history(announcements);
    // The tester checks the model's structure and signals for consistency throughout the load.
    QAbstractItemModelTester tester(&history);
    // The model reports loading from construction, before load() is even called.
    QVERIFY(history.isLoading());
    history.load();
    QTRY_VERIFY(!history.isLoading());
    QCOMPARE(history.rowCount(), count);
    if (count > 0) {
        const auto entryAt = [&history](int row) {
            return history.data(history.index(row), AnnouncementHistoryViewModel::EntryRole).value<AnnouncementEntry>();
        };
        QCOMPARE(entryAt(0).id, QStringLiteral("A"));
        QCOMPARE(entryAt(1).badgeText, QStringLiteral("未知"));
        QCOMPARE(entryAt(2).id, QStringLiteral("R"));
    }
    // Reading the history marks nothing.
    QCOMPARE(m_site->defaults->stringListValue(AnnouncementService::readAnnouncementsKey), QStringList{"R"});
    // Exactly one request reaches the server, the history fetch, with no read or other calls
    // alongside it.
    QVERIFY(m_site->backend.server().requests().size() == 1);
}

void TestPopupViewModels::answerAfterTheScreenIsGoneIsDropped()
{
    // Both history answers come 200 ms late, so each model can be destroyed while its request is
    // still in flight.
    TestHttpResponse slow = TestHttpResponse::json("{\"success\": true, \"announcements\": []}");
    slow.delay = 200ms;
    m_site->backend.respond("/announcements/history", slow);
    TestHttpResponse slowVersions = TestHttpResponse::json("{\"success\": true, \"versions\": []}");
    slowVersions.delay = 200ms;
    m_site->backend.respond("/updates/history", slowVersions);
    AnnouncementService announcements(announcementDependencies());
    UpdateService updates(updateDependencies());
    auto announcementHistory = std::make_unique<AnnouncementHistoryViewModel>(announcements);
    auto versionHistory = std::make_unique<UpdateHistoryViewModel>(updates);
    announcementHistory->load();
    versionHistory->load();
    announcementHistory.reset();
    versionHistory.reset();
    // Both answers arrive to models that are gone; requests made later are answered after them.
    bool announcementsAnswered = false;
    bool versionsAnswered = false;
    // These later fetches are answered only after the earlier ones, so once both callbacks have
    // run, the answers meant for the deleted models have been delivered.
    announcements.fetchHistory([&](const QList<Announcement> &) { announcementsAnswered = true; });
    updates.fetchUpdateHistory([&](const QList<AppVersionInfo> &) { versionsAnswered = true; });
    QTRY_VERIFY(announcementsAnswered && versionsAnswered);
    // Four requests: two from the destroyed models and two from these fetches, so each request
    // still went out.
    QCOMPARE(m_site->backend.server().requests().size(), 4);
}

void TestPopupViewModels::updateLayerChoosesItsView_data()
{
    QTest::addColumn<QJsonObject>("reply");
    QTest::addColumn<bool>("popup");
    QTest::addColumn<bool>("forced");
    QTest::addColumn<bool>("opens");

    // A mandatory update takes the forced view only when its download is https. With an http
    // address or none it falls back to the ordinary pop-up. Only an https address is ever opened,
    // whether or not the update is mandatory.
    QTest::addRow("optional update") << check("https://example.org/a.deb", false) << true << false << true;
    QTest::addRow("mandatory, https download") << check("https://example.org/a.deb", true) << false << true << true;
    QTest::addRow("mandatory, http download: optional") << check("http://example.org/a.deb", true) << true << false
                                                        << false;
    QTest::addRow("mandatory, no download: optional") << check(QJsonValue::Null, true) << true << false << false;
    QTest::addRow("no update") << QJsonObject{{"success", true}, {"has_update", false}} << false << false << false;
}

void TestPopupViewModels::updateLayerChoosesItsView()
{
    QFETCH(QJsonObject, reply);
    m_site->backend.setUpdateCheck(reply);
    UpdateService updates(updateDependencies());
    UpdatePopupViewModel popup(updates);
    // Nothing is shown before a check has finished.
    QVERIFY(!popup.showsPopup() && !popup.showsForceUpdate());
    runCheck(updates);
    QTEST(popup.showsPopup(), "popup");
    QTEST(popup.showsForceUpdate(), "forced");

    // "立即更新" opens an https download only, and the layer stays.
    const bool shown = popup.showsPopup() || popup.showsForceUpdate();
    popup.openForUpdate();
    // The address is opened on a later turn of the event loop.
    QVERIFY(EventBarrier::timersDueWithinFired(std::chrono::milliseconds(0)));
    QFETCH(bool, opens);
    QCOMPARE(m_opened.size(), opens ? 1 : 0);
    // Opening the download never closes what was shown.
    QCOMPARE(popup.showsPopup() || popup.showsForceUpdate(), shown);

    // "稍后再说" closes all but a mandatory update.
    popup.dismissUpdate();
    // After dismissal the forced view remains only when the service requires a forced update and
    // something was shown, and the ordinary pop-up is gone in every row.
    QCOMPARE(popup.showsForceUpdate(), updates.isForceUpdateRequired() && shown);
    QVERIFY(!popup.showsPopup());
}

void TestPopupViewModels::timelineMarks_data()
{
    QTest::addColumn<QStringList>("versions");
    QTest::addColumn<QString>("running");
    QTest::addColumn<QList<bool>>("current");

    // IsCurrent compares the version text exactly with the running version, so 1.2 does not match
    // 1.2.0, a version listed twice is marked in both rows, and an empty list gives no rows.
    QTest::addRow("one entry") << QStringList{"1.0.0"} << "2.0.0" << QList<bool>{false};
    QTest::addRow("three, the middle running") << QStringList{"1.2.0", "1.1.0", "1.0.0"} << "1.1.0"
                                               << QList<bool>{false, true, false};
    QTest::addRow("the newest running") << QStringList{"1.2.0", "1.1.0"} << "1.2.0" << QList<bool>{true, false};
    QTest::addRow("no normalising: 1.2 is not 1.2.0") << QStringList{"1.2", "1.1"} << "1.2.0"
                                                      << QList<bool>{false, false};
    QTest::addRow("the same version twice") << QStringList{"1.1", "1.0", "1.1"} << "1.1"
                                            << QList<bool>{true, false, true};
    QTest::addRow("empty") << QStringList{} << "1.0" << QList<bool>{};
}

void TestPopupViewModels::timelineMarks()
{
    QFETCH(QStringList, versions);
    QFETCH(QString, running);
    QFETCH(QList<bool>, current);
    UpdateService updates(updateDependencies());
    UpdateHistoryViewModel history(updates);
    QAbstractItemModelTester tester(&history);
    QList<AppVersionInfo> list;
    for (qsizetype i = 0; i < versions.size(); ++i)
        list.append(versionInfo(release(QString::number(i), versions[i], QJsonValue::Null, i == 0)));
    history.setVersions(list, running);

    QCOMPARE(history.rowCount(), versions.size());
    QVERIFY(!history.isLoading());
    for (int row = 0; row < history.rowCount(); ++row) {
        const auto value = [&](int role) { return history.data(history.index(row), role); };
        // Version text is the raw version with a "v" prefix.
        QCOMPARE(value(UpdateHistoryViewModel::VersionTextRole).toString(), "v" + versions[row]);
        // Only the first entry is the newest, whatever its version text says.
        QCOMPARE(value(UpdateHistoryViewModel::IsLatestRole).toBool(), row == 0);
        QCOMPARE(value(UpdateHistoryViewModel::IsCurrentRole).toBool(), current[row]);
        QCOMPARE(value(UpdateHistoryViewModel::IsForceUpdateRole).toBool(), row == 0);
        // Every row but the last draws a connector to the next row. With three rows, rows 0 and 1
        // do and row 2 does not.
        QCOMPARE(value(UpdateHistoryViewModel::ShowsConnectorRole).toBool(), row < versions.size() - 1);
    }
}

void TestPopupViewModels::releaseNotesUnfoldPerEntry()
{
    UpdateService updates(updateDependencies());
    UpdateHistoryViewModel history(updates);
    QAbstractItemModelTester tester(&history);
    // The four note cases are text with a line break, blanks only, an empty string, and no
    // release_notes key at all.
    history.setVersions({versionInfo(release("a", "3.0", "修复了若干问题\n提升稳定性")),
                         versionInfo(release("b", "2.0", "   ")), versionInfo(release("c", "1.5", "")),
                         versionInfo(release("d", "1.0"))},
                        "1.0");
    const auto value = [&history](int row, int role) { return history.data(history.index(row), role); };
    // Blanks are notes; an empty text or none is not.
    QCOMPARE(value(0, UpdateHistoryViewModel::HasReleaseNotesRole).toBool(), true);
    QCOMPARE(value(1, UpdateHistoryViewModel::HasReleaseNotesRole).toBool(), true);
    QCOMPARE(value(1, UpdateHistoryViewModel::ReleaseNotesRole).toString(), QStringLiteral("   "));
    QCOMPARE(value(2, UpdateHistoryViewModel::HasReleaseNotesRole).toBool(), false);
    QCOMPARE(value(3, UpdateHistoryViewModel::HasReleaseNotesRole).toBool(), false);

    // The spy is made after setVersions, so it counts only the signals from toggling.
    QSignalSpy changed(&history, &QAbstractItemModel::dataChanged);
    history.toggleExpanded(1);
    QCOMPARE(changed.size(), 1);
    // A toggle emits one dataChanged that covers just that row and names only IsExpandedRole.
    QCOMPARE(changed.constFirst().at(0).toModelIndex().row(), 1);
    QCOMPARE(changed.constFirst().at(1).toModelIndex().row(), 1);
    QCOMPARE(changed.constFirst().at(2).value<QList<int>>(), QList<int>{UpdateHistoryViewModel::IsExpandedRole});
    QVERIFY(value(1, UpdateHistoryViewModel::IsExpandedRole).toBool());
    QVERIFY(!value(0, UpdateHistoryViewModel::IsExpandedRole).toBool());
    history.toggleExpanded(0);
    // Rows unfold independently, and toggling row 1 a second time folds it again.
    history.toggleExpanded(1);
    QVERIFY(value(0, UpdateHistoryViewModel::IsExpandedRole).toBool());
    QVERIFY(!value(1, UpdateHistoryViewModel::IsExpandedRole).toBool());
    history.toggleExpanded(7);
    // Toggling row 7, which does not exist, changes nothing and emits nothing, so the three
    // signals come from the three valid toggles.
    QCOMPARE(changed.size(), 3);

    // A new load keeps an entry's unfolding by its id, wherever the entry now stands.
    history.setVersions({versionInfo(release("new", "4.0")), versionInfo(release("a", "3.0", "修复了若干问题"))}, "1.0");
    QVERIFY(!value(0, UpdateHistoryViewModel::IsExpandedRole).toBool());
    QVERIFY(value(1, UpdateHistoryViewModel::IsExpandedRole).toBool());
}

QTEST_GUILESS_MAIN(TestPopupViewModels)
#include "tst_popupviewmodels.moc"
