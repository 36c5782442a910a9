/*
 * Checks how the backend record types read JSON replies into values and write them back, using Qt
 * Test data-driven rows. Each record's fromJson takes the fixed moment kNow as a fallback for a
 * creation time that does not parse. It returns a result whose ok() and error() are checked before
 * value() is read. The rows pin which keys are required, which fall back to defaults when absent
 * or null, and which wrong JSON types fail the whole record or reply. The last cases cover writing
 * records back with toJson and the numeric version comparison in UpdateService.
 */
#include "models/Announcement.h"
#include "models/AnnouncementsResponse.h"
#include "models/AppVersionInfo.h"
#include "models/UpdateCheckResponse.h"
#include "models/UpdateHistoryResponse.h"
#include "services/backend/UpdateService.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

namespace {

// Fixed clock passed to every fromJson call; a creation time that is null or does not parse comes
// back equal to it, which is how the date rows recognise the fallback.
const QDateTime kNow = QDateTime(QDate(2026, 12, 1), QTime(12, 0), Qt::UTC);

// Builds a valid announcement from the three required keys and lays extra on top;
// QJsonObject::insert replaces an existing key, so extra can also override id, title or content.
QJsonObject announcementWith(const QJsonObject &extra)
{
    QJsonObject object{{"id", "a1"}, {"title", "新功能"}, {"content", "内容"}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        object.insert(it.key(), it.value());
    return object;
}

// Serialises an object to compact JSON bytes, the form the response parsers take as a reply body.
QByteArray json(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

} // namespace

class TestBackendRecords : public QObject
{
    Q_OBJECT

private slots:
    void announcementDefaultsAndPriority_data();
    void announcementDefaultsAndPriority();
    void announcementDates_data();
    void announcementDates();
    void wrongTypesFailTheAnnouncement_data();
    void wrongTypesFailTheAnnouncement();
    void announcementListReadsAsAWhole_data();
    void announcementListReadsAsAWhole();
    void versionRecordDefaultsAndDates();
    void updateReplies_data();
    void updateReplies();
    void absentOptionalsAreNotWritten();
    void compareVersions_data();
    void compareVersions();
};

// Absent and null keys give the same defaults, priority 0 and active, so null reads as absent
// rather than as a type error. The flags are thresholds: priority 1 and up is important and 2 and
// up is urgent, so 7 is both while -1 is neither. The text has a label only for 0, 1 and 2, and 7
// and -1 share the same fallback label.
void TestBackendRecords::announcementDefaultsAndPriority_data()
{
    QTest::addColumn<QJsonObject>("extra");
    QTest::addColumn<qint64>("priority");
    QTest::addColumn<bool>("isActive");
    QTest::addColumn<bool>("isUrgent");
    QTest::addColumn<bool>("isImportant");
    QTest::addColumn<QString>("priorityText");

    QTest::addRow("absent keys") << QJsonObject() << qint64(0) << true << false << false << "普通";
    QTest::addRow("null keys") << QJsonObject{{"priority", QJsonValue::Null}, {"is_active", QJsonValue::Null}}
                               << qint64(0) << true << false << false << "普通";
    QTest::addRow("inactive") << QJsonObject{{"is_active", false}} << qint64(0) << false << false << false << "普通";
    QTest::addRow("important") << QJsonObject{{"priority", 1}} << qint64(1) << true << false << true << "重要";
    QTest::addRow("urgent") << QJsonObject{{"priority", 2}} << qint64(2) << true << true << true << "紧急";
    QTest::addRow("above urgent") << QJsonObject{{"priority", 7}} << qint64(7) << true << true << true << "未知";
    QTest::addRow("negative") << QJsonObject{{"priority", -1}} << qint64(-1) << true << false << false << "未知";
}

void TestBackendRecords::announcementDefaultsAndPriority()
{
    QFETCH(QJsonObject, extra);
    const auto result = Announcement::fromJson(announcementWith(extra), kNow);
    QVERIFY2(result.ok(), qPrintable(result.error()));
    const Announcement &announcement = result.value();
    QTEST(announcement.priority, "priority");
    QTEST(announcement.isActive, "isActive");
    QTEST(announcement.isUrgent(), "isUrgent");
    QTEST(announcement.isImportant(), "isImportant");
    QTEST(announcement.priorityText(), "priorityText");
}

// Only an ISO form with a T separator and an explicit zone (Z or an offset) is accepted, with or
// without fractional seconds; the offset row reads 16:30 at +08:00 as 08:30 UTC, equal to the
// fraction row. Date-only text, no zone, a space for T, empty text and null leave startAt empty
// and set createdAt to kNow. None of them fails the record.
void TestBackendRecords::announcementDates_data()
{
    QTest::addColumn<QJsonValue>("text");
    QTest::addColumn<QDateTime>("startAt");   // invalid = absent
    QTest::addColumn<QDateTime>("createdAt"); // the same text under "created_at"

    const QDateTime quarter(QDate(2024, 5, 1), QTime(8, 30, 0, 250), Qt::UTC);
    const QDateTime whole(QDate(2024, 5, 1), QTime(8, 30), Qt::UTC);
    QTest::addRow("fraction") << QJsonValue("2024-05-01T08:30:00.250Z") << quarter << quarter;
    QTest::addRow("whole seconds") << QJsonValue("2024-05-01T08:30:00Z") << whole << whole;
    QTest::addRow("offset") << QJsonValue("2024-05-01T16:30:00.250+08:00") << quarter << quarter;
    QTest::addRow("date only") << QJsonValue("2024-05-01") << QDateTime() << kNow;
    QTest::addRow("no zone") << QJsonValue("2024-05-01T08:30:00") << QDateTime() << kNow;
    QTest::addRow("space for T") << QJsonValue("2024-05-01 08:30:00Z") << QDateTime() << kNow;
    QTest::addRow("empty text") << QJsonValue("") << QDateTime() << kNow;
    QTest::addRow("null") << QJsonValue(QJsonValue::Null) << QDateTime() << kNow;
}

void TestBackendRecords::announcementDates()
{
    QFETCH(QJsonValue, text);
    QFETCH(QDateTime, startAt);
    QFETCH(QDateTime, createdAt);

    const auto result = Announcement::fromJson(announcementWith({{"start_at", text}, {"created_at", text}}), kNow);
    QVERIFY2(result.ok(), qPrintable(result.error()));
    // value_or maps an absent startAt to an invalid QDateTime so it can be compared with the
    // column directly.
    QCOMPARE(result.value().startAt.value_or(QDateTime()), startAt);
    QCOMPARE(result.value().createdAt, createdAt);
}

// Each row must fail the whole record: a missing or null required string, or a key present with
// the wrong JSON type. Unlike the date rows, where unparsable text is tolerated, a number under
// start_at fails; priority and is_active must be a number and a bool, not their text forms.
void TestBackendRecords::wrongTypesFailTheAnnouncement_data()
{
    QTest::addColumn<QJsonObject>("object");

    QTest::addRow("no id") << QJsonObject{{"title", "t"}, {"content", "c"}};
    QTest::addRow("null title") << QJsonObject{{"id", "a"}, {"title", QJsonValue::Null}, {"content", "c"}};
    QTest::addRow("numeric id") << QJsonObject{{"id", 5}, {"title", "t"}, {"content", "c"}};
    QTest::addRow("priority as text") << announcementWith({{"priority", "2"}});
    QTest::addRow("date as number") << announcementWith({{"start_at", 1714552200}});
    QTest::addRow("active as text") << announcementWith({{"is_active", "true"}});
}

void TestBackendRecords::wrongTypesFailTheAnnouncement()
{
    QFETCH(QJsonObject, object);
    QVERIFY(!Announcement::fromJson(object, kNow).ok());
}

// Replies are read as a whole: any flaw fails the entire response instead of dropping the bad
// entry. success must be present, but a false value still yields the list. Paging keys are
// optional but type-checked when present, so per_page as text fails. A body that is not JSON, or
// whose top level is an array, fails too.
void TestBackendRecords::announcementListReadsAsAWhole_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("count"); // -1: the reply fails

    const QJsonObject good = announcementWith({});
    QTest::addRow("empty list") << json({{"success", true}, {"announcements", QJsonArray()}}) << 0;
    QTest::addRow("success false is still used")
        << json({{"success", false}, {"announcements", QJsonArray{good, good}}}) << 2;
    QTest::addRow("paging carried") << json({{"success", true}, {"announcements", QJsonArray{good}}, {"total", 1},
                                             {"page", 1}, {"per_page", 20}, {"pages", 1}})
                                    << 1;
    QTest::addRow("no list") << json({{"success", true}}) << -1;
    QTest::addRow("no success") << json({{"announcements", QJsonArray()}}) << -1;
    QTest::addRow("one bad announcement") << json({{"success", true}, {"announcements", QJsonArray{good, QJsonObject{{"id", "x"}}}}})
                                          << -1;
    QTest::addRow("per_page as text") << json({{"success", true}, {"announcements", QJsonArray()}, {"per_page", "20"}}) << -1;
    QTest::addRow("not JSON") << QByteArray("<html>502</html>") << -1;
    QTest::addRow("a JSON array") << QByteArray("[]") << -1;
}

void TestBackendRecords::announcementListReadsAsAWhole()
{
    QFETCH(QByteArray, body);
    QFETCH(int, count);
    const auto result = AnnouncementsResponse::fromJson(body, kNow);
    QCOMPARE(result.ok(), count >= 0);
    if (result.ok())
        QCOMPARE(result.value().announcements.size(), count);
}

// Version records follow the announcement rules: null is_force_update becomes false, absent
// is_active becomes true, and created_at with a space separator falls back to kNow. A missing
// download_url stays empty. build_number must be a number when present, so a numeric id, a text
// build_number or a numeric created_at each fail the record.
void TestBackendRecords::versionRecordDefaultsAndDates()
{
    const auto bare = AppVersionInfo::fromJson(QJsonObject{{"id", "v2"}, {"version", "2.1.0"},
                                                           {"is_force_update", QJsonValue::Null},
                                                           {"created_at", "2024-05-01 08:30:00"}},
                                               kNow);
    QVERIFY2(bare.ok(), qPrintable(bare.error()));
    QCOMPARE(bare.value().isForceUpdate, false);
    QCOMPARE(bare.value().isActive, true);
    QCOMPARE(bare.value().createdAt, kNow);
    QVERIFY(!bare.value().downloadURL);

    const auto full = AppVersionInfo::fromJson(QJsonObject{{"id", "v3"}, {"version", "3.0"}, {"build_number", 45},
                                                           {"is_force_update", true}, {"download_url", "https://x.test/a"},
                                                           {"created_at", "2024-05-01T08:30:00Z"}},
                                               kNow);
    QVERIFY(full.ok());
    QCOMPARE(full.value().buildNumber, std::optional<qint64>(45));
    QCOMPARE(full.value().createdAt, QDateTime(QDate(2024, 5, 1), QTime(8, 30), Qt::UTC));

    QVERIFY(!AppVersionInfo::fromJson(QJsonObject{{"id", 3}, {"version", "3.0"}}, kNow).ok());
    QVERIFY(!AppVersionInfo::fromJson(QJsonObject{{"id", "v"}, {"version", "3.0"}, {"build_number", "45"}}, kNow).ok());
    QVERIFY(!AppVersionInfo::fromJson(QJsonObject{{"id", "v"}, {"version", "3.0"}, {"created_at", 5}}, kNow).ok());
}

// The update check needs success and has_update. latest_version is optional, but when present it
// must be a full version record, so one lacking version fails the reply. A null is_force_update
// reads as false, which is checked on every reply that reads.
void TestBackendRecords::updateReplies_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("checkReads");
    QTest::addColumn<bool>("hasLatest");

    const QJsonObject version{{"id", "v2"}, {"version", "2.0"}};
    QTest::addRow("no latest version") << json({{"success", true}, {"has_update", true}}) << true << false;
    QTest::addRow("force null") << json({{"success", true}, {"has_update", true}, {"is_force_update", QJsonValue::Null},
                                         {"latest_version", version}})
                                << true << true;
    QTest::addRow("no has_update") << json({{"success", true}}) << false << false;
    QTest::addRow("bad latest version") << json({{"success", true}, {"has_update", true},
                                                 {"latest_version", QJsonObject{{"id", "v2"}}}})
                                        << false << false;
}

void TestBackendRecords::updateReplies()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, checkReads);
    QFETCH(bool, hasLatest);
    const auto result = UpdateCheckResponse::fromJson(body, kNow);
    QCOMPARE(result.ok(), checkReads);
    if (result.ok()) {
        QCOMPARE(result.value().latestVersion.has_value(), hasLatest);
        QVERIFY(!result.value().isForceUpdate);
    }

    // History replies need the versions array, and one incomplete version record fails the whole
    // reply, the same rule as the announcement list.
    QVERIFY(UpdateHistoryResponse::fromJson(json({{"success", true}, {"versions", QJsonArray()}}), kNow).ok());
    QVERIFY(!UpdateHistoryResponse::fromJson(json({{"success", true}}), kNow).ok());
    QVERIFY(!UpdateHistoryResponse::fromJson(json({{"success", true}, {"versions", QJsonArray{QJsonObject{{"id", "v"}}}}}), kNow).ok());
}

// Optional fields absent in the input are left out by toJson rather than written as null. An empty
// image_url string is kept as an empty value, so only a missing key means absent.
void TestBackendRecords::absentOptionalsAreNotWritten()
{
    const auto announcement = Announcement::fromJson(announcementWith({}), kNow);
    const auto written = announcement.value().toJson();
    QVERIFY(written.ok());
    QVERIFY(!written.value().contains("image_url"));
    QVERIFY(!written.value().contains("start_at"));
    QCOMPARE(Announcement::fromJson(announcementWith({{"image_url", ""}}), kNow).value().imageURL, std::optional<QString>(""));

    const auto version = AppVersionInfo::fromJson(QJsonObject{{"id", "v"}, {"version", "1.0"}}, kNow);
    QVERIFY(!version.value().toJson().value().contains("release_notes"));
}

// order is the sign of the comparison: -1 when first is older, 0 when equal, 1 when newer. Pieces
// compare as numbers, so 1.10 is newer than 1.9 because 10 exceeds 9. Missing trailing pieces
// count as zero, so 1.2 equals 1.2.0 while 2.0 is older than 2.0.1. Empty pieces are skipped, and
// a piece with letters such as 2beta is dropped whole, leaving 1.2beta.3 as 1 and 3, equal to 1.3.
void TestBackendRecords::compareVersions_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<int>("order");

    QTest::addRow("trailing zero") << "1.2" << "1.2.0" << 0;
    QTest::addRow("numeric, not text") << "1.10" << "1.9" << 1;
    QTest::addRow("shorter is older") << "2.0" << "2.0.1" << -1;
    QTest::addRow("empty piece dropped") << "1..2" << "1.2" << 0;
    QTest::addRow("words dropped") << "1.2beta.3" << "1.3" << 0;
}

void TestBackendRecords::compareVersions()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QTEST(UpdateService::compareVersions(first, second), "order");
}

// Runs the tests on a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestBackendRecords)
#include "tst_backendrecords.moc"
