/*
 * Tests for PlaybackSnapshotStore and PlaybackSnapshot. Snapshots are saved through a store backed
 * by a temporary defaults file, read back as the raw "lastPlaybackState" bytes, then loaded again.
 * Other cases check which songs PlaybackSnapshot::of accepts, which records fromJson rejects, and
 * how saveIfDue limits writes. Each store takes its clock as a lambda, so the tests move time by
 * hand instead of waiting.
 */
#include "support/TestHome.h"

#include "models/Song.h"
#include "platform/DefaultsStore.h"
#include "services/player/PlaybackSnapshotStore.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

// Builds an imported song with a fixed id and a 226-second length, whose asset URL is the given
// path as a local file; tests that need another address replace it afterwards.
Song localSong(const QString &path)
{
    return Song(Song::Source::Imported, QStringLiteral("a1b2c3d4e5f60718"), QStringLiteral("夜曲"), QStringLiteral("周杰伦"),
                QStringLiteral("十一月的萧邦"), QStringLiteral("album_x"), 226.0, 1, QDateTime::currentDateTimeUtc(),
                std::nullopt, QUrl::fromLocalFile(path));
}

} // namespace

class PlaybackSnapshotTest : public QObject
{
    Q_OBJECT

private slots:
    void storedFormIsTheCompactRecord();
    void onlyLocalSongsWithAKnownLengthAreRemembered_data();
    void onlyLocalSongsWithAKnownLengthAreRemembered();
    void unreadableRecordsGiveNothing_data();
    void unreadableRecordsGiveNothing();
    void throttleAllowsOneSaveInFiveSeconds();
};

void PlaybackSnapshotTest::storedFormIsTheCompactRecord()
{
    TestHome home;
    auto defaults = home.openDefaults();
    const QDateTime now = QDateTime::fromString(QStringLiteral("2026-03-01T12:00:00Z"), Qt::ISODate);
    // The clock always returns now, so the saved date is exactly that instant.
    PlaybackSnapshotStore store(*defaults, [now] { return now; });
    store.save(PlaybackSnapshot::of(localSong(QStringLiteral("/music/夜 曲.flac")), 42.5, 226.0, now), true);

    // A second DefaultsStore opened on the same home shows what reached storage; if the key is
    // missing the empty array fails the checks below.
    const QByteArray stored = home.openDefaults()->dataValue(QStringLiteral("lastPlaybackState")).value_or(QByteArray());
    QVERIFY(!stored.contains('\n'));
    const QJsonObject object = QJsonDocument::fromJson(stored).object();
    // Eight keys, the same set as the complete record in unreadableRecordsGiveNothing_data.
    QCOMPARE(object.keys().size(), 8);
    QCOMPARE(object.value(QStringLiteral("filePath")).toString(), QStringLiteral("/music/夜 曲.flac"));
    QCOMPARE(object.value(QStringLiteral("position")).toDouble(), 42.5);
    QCOMPARE(object.value(QStringLiteral("title")).toString(), QStringLiteral("夜曲"));
    // Seconds since 2001-01-01 UTC.
    QCOMPARE(object.value(QStringLiteral("date")).toDouble(), double(now.toSecsSinceEpoch() - 978307200));

    const std::optional<PlaybackSnapshot> read = store.load();
    QVERIFY(read);
    QCOMPARE(read->songId, QStringLiteral("a1b2c3d4e5f60718"));
    QCOMPARE(read->duration, 226.0);
    // The date survives the round trip exactly because now has whole seconds.
    QCOMPARE(read->date, now);
}

void PlaybackSnapshotTest::onlyLocalSongsWithAKnownLengthAreRemembered_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<double>("duration");
    QTest::addColumn<bool>("remembered");
    // Only a file URL with a positive length gives a snapshot; a length of 0, an https address or
    // no address gives nothing.
    QTest::addRow("local file") << "file:///music/a.flac" << 180.0 << true;
    QTest::addRow("length not yet known") << "file:///music/a.flac" << 0.0 << false;
    QTest::addRow("stream address") << "https://navidrome.example/rest/stream?id=1&t=secret" << 180.0 << false;
    QTest::addRow("WebDAV address") << "https://user:pw@dav.example/a.flac" << 180.0 << false;
    QTest::addRow("no address") << "" << 180.0 << false;
}

void PlaybackSnapshotTest::onlyLocalSongsWithAKnownLengthAreRemembered()
{
    QFETCH(QString, address);
    QFETCH(double, duration);
    QFETCH(bool, remembered);
    Song song = localSong(QStringLiteral("/x"));
    // An empty address clears the asset URL instead of setting an empty QUrl.
    song.setAssetURL(address.isEmpty() ? std::nullopt : std::optional<QUrl>(QUrl(address)));
    QCOMPARE(PlaybackSnapshot::of(song, 10.0, duration, QDateTime::currentDateTimeUtc()).has_value(), remembered);
    // With no song at all, of gives nothing whatever the length.
    QVERIFY(!PlaybackSnapshot::of(std::nullopt, 10.0, duration, QDateTime::currentDateTimeUtc()));
}

void PlaybackSnapshotTest::unreadableRecordsGiveNothing_data()
{
    QTest::addColumn<QByteArray>("json");
    const QByteArray complete = R"({"songId":"s","title":"t","artist":"a","album":"b","filePath":"/f","position":1,"duration":2,"date":3})";
    QTest::addRow("complete, as a check") << complete;
    QTest::addRow("not JSON") << QByteArray("{\"songId\":");
    QTest::addRow("a key missing") << QByteArray(R"({"songId":"s","title":"t","artist":"a","album":"b","filePath":"/f","position":1,"duration":2})");
    // Only the type of position differs from the complete record: the string "1" instead of the
    // number 1.
    QTest::addRow("a number as text") << QByteArray(complete).replace("\"position\":1", "\"position\":\"1\"");
    QTest::addRow("an array") << QByteArray("[]");
}

void PlaybackSnapshotTest::unreadableRecordsGiveNothing()
{
    QFETCH(QByteArray, json);
    // The row tagged "complete" is the only one expected to parse.
    const bool isCheck = QByteArray(QTest::currentDataTag()).startsWith("complete");
    QCOMPARE(PlaybackSnapshot::fromJson(json).has_value(), isCheck);
}

void PlaybackSnapshotTest::throttleAllowsOneSaveInFiveSeconds()
{
    TestHome home;
    auto defaults = home.openDefaults();
    QDateTime now = QDateTime::fromString(QStringLiteral("2026-03-01T12:00:00Z"), Qt::ISODate);
    // now is captured by reference, so the assignments below move the store's clock.
    PlaybackSnapshotStore store(*defaults, [&now] { return now; });
    double position = 1.0;
    const Song song = localSong(QStringLiteral("/music/a.flac"));
    const auto snapshot = [&] { return PlaybackSnapshot::of(song, position, 200.0, now); };
    // -1.0 marks that nothing could be loaded.
    const auto storedPosition = [&] { return store.load() ? store.load()->position : -1.0; };

    // Trace: t=0 writes 1.0; t=3 is too soon; the forced save at t=3 writes 3.0; t=7 is only 4 s
    // after it; t=8 is 5 s after it and writes 4.0.
    store.saveIfDue(snapshot);
    QCOMPARE(storedPosition(), 1.0);
    now = now.addSecs(3);
    position = 2.0;
    store.saveIfDue(snapshot);
    QCOMPARE(storedPosition(), 1.0);
    // A forced save writes at once and starts a new interval.
    position = 3.0;
    store.save(snapshot(), true);
    QCOMPARE(storedPosition(), 3.0);
    now = now.addSecs(4);
    position = 4.0;
    store.saveIfDue(snapshot);
    QCOMPARE(storedPosition(), 3.0);
    now = now.addSecs(1);
    store.saveIfDue(snapshot);
    QCOMPARE(storedPosition(), 4.0);
}

QTEST_GUILESS_MAIN(PlaybackSnapshotTest)
#include "tst_playbacksnapshot.moc"
