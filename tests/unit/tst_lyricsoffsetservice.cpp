/*
 * Tests LyricsOffsetService, which keeps a per-song lyric time offset in milliseconds in a
 * DefaultsStore under "lyricsOffset_" plus the song id. It shifts times forward with applyOffset
 * and back with reverseOffset, and renews a QUuid token whenever a change is made. Each test opens
 * the store of a fresh TestHome, so no offsets exist at the start. The cases cover stored values
 * clamped to an hour either way and shifts that saturate instead of overflowing. They also check
 * that the change notice comes after the value is stored, and how offsets are shown as text.
 */
#include "platform/DefaultsStore.h"
#include "services/lyrics/LyricsOffsetService.h"
#include "support/TestHome.h"

#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <limits>

using namespace Qt::Literals::StringLiterals;

using Change = std::function<void(LyricsOffsetService &)>;
// Lets a std::function be a QTest data column and be fetched with QFETCH.
Q_DECLARE_METATYPE(Change)

class TestLyricsOffsetService : public QObject
{
    Q_OBJECT

private slots:
    void offsetsShiftTimesBothWays();
    void offsetsAreKeptPerSongInTheStore();
    void extremeStoredOffsetsAreClampedAndShiftWithoutOverflow_data();
    void extremeStoredOffsetsAreClampedAndShiftWithoutOverflow();
    void everyChangeRenewsTheTokenAfterStoring_data();
    void everyChangeRenewsTheTokenAfterStoring();
    void formatShowsSignedSecondsWithOneDecimal_data();
    void formatShowsSignedSecondsWithOneDecimal();
};

void TestLyricsOffsetService::offsetsShiftTimesBothWays()
{
    TestHome home;
    auto defaults = home.openDefaults();
    LyricsOffsetService offsets(*defaults);
    const QString song = u"186016"_s;

    // A song with nothing stored reads 0 and leaves times as they are.
    QCOMPARE(offsets.getOffset(song), 0);
    QCOMPARE(offsets.applyOffset(1000, song), 1000);
    QCOMPARE(offsets.reverseOffset(1000, song), 1000);

    offsets.setOffset(500, song);
    // Applying adds the offset (1000 + 500) and reversing subtracts it (1000 − 500).
    QCOMPARE(offsets.applyOffset(1000, song), 1500);
    QCOMPARE(offsets.reverseOffset(1000, song), 500);

    // Adjusting adds to the current value: 500 − 200 = 300, then 300 − 1300 = −1000.
    offsets.adjustOffset(-200, song);
    QCOMPARE(offsets.getOffset(song), 300);
    offsets.adjustOffset(-1300, song);
    QCOMPARE(offsets.getOffset(song), -1000);
    // 400 + (−1000) = −600: shifted times may go below zero.
    QCOMPARE(offsets.applyOffset(400, song), -600);
}

void TestLyricsOffsetService::offsetsAreKeptPerSongInTheStore()
{
    TestHome home;
    auto defaults = home.openDefaults();
    LyricsOffsetService offsets(*defaults);

    // Ids are used unchanged as key suffixes, percent signs included.
    offsets.setOffset(700, u"A1B2C3D4E5F60718"_s);
    offsets.setOffset(-250, u"webdav_1_%2Fmusic%2Fa.flac"_s);
    offsets.setOffset(0, u"zero"_s);
    // An empty id gives the bare key "lyricsOffset_".
    offsets.setOffset(90, QString());
    offsets.setOffset(5, u"gone"_s);
    // Resetting removes the key rather than storing zero, as the contains check below shows.
    offsets.resetOffset(u"gone"_s);

    // A second store opened on the same home sees every value, so each change was written through.
    auto reopened = home.openDefaults();
    QCOMPARE(reopened->integerValue(u"lyricsOffset_A1B2C3D4E5F60718"_s), 700);
    QCOMPARE(reopened->integerValue(u"lyricsOffset_webdav_1_%2Fmusic%2Fa.flac"_s), -250);
    QCOMPARE(reopened->integerValue(u"lyricsOffset_zero"_s), 0);
    QCOMPARE(reopened->integerValue(u"lyricsOffset_"_s), 90);
    QVERIFY(!reopened->contains(u"lyricsOffset_gone"_s));
    QCOMPARE(LyricsOffsetService(*reopened).getOffset(u"webdav_1_%2Fmusic%2Fa.flac"_s), -250);

    // Nothing is cached: a value written to the store by other code is read at once.
    defaults->setValue(u"lyricsOffset_A1B2C3D4E5F60718"_s, QVariant::fromValue<qint64>(-40));
    QCOMPARE(offsets.getOffset(u"A1B2C3D4E5F60718"_s), -40);
}

void TestLyricsOffsetService::extremeStoredOffsetsAreClampedAndShiftWithoutOverflow_data()
{
    QTest::addColumn<qint64>("stored");
    QTest::addColumn<qint64>("time");
    QTest::addColumn<qint64>("offset");
    QTest::addColumn<qint64>("applied");
    QTest::addColumn<qint64>("reversed");

    constexpr qint64 max = std::numeric_limits<qint64>::max();
    constexpr qint64 min = std::numeric_limits<qint64>::min();
    // One hour in milliseconds, the clamp bound for stored offsets.
    constexpr qint64 hour = 3'600'000;
    // The largest integer stored reads back as +1 hour: 1000 ms applied gives 3601000 and reversed
    // gives −3599000.
    QTest::addRow("largest integer") << max << qint64(1000) << hour << 1000 + hour << 1000 - hour;
    QTest::addRow("smallest integer") << min << qint64(1000) << -hour << 1000 - hour << 1000 + hour;
    // (max − 10) + 5000 would overflow, so it saturates at max; reversing gives max − 10 − 5000 =
    // max − 5010.
    QTest::addRow("time near the top saturates") << qint64(5000) << max - 10 << qint64(5000) << max << max - 5010;
    // (min + 10) − 5000 would overflow below min, so reversing saturates at min; applying gives
    // min + 5010.
    QTest::addRow("time near the bottom saturates") << qint64(5000) << min + 10 << qint64(5000) << min + 5010 << min;
    // Exactly −1 hour is within the bound and kept; reversing it from 0 gives +1 hour.
    QTest::addRow("within the hour is kept") << qint64(-hour) << qint64(0) << -hour << -hour << hour;
}

void TestLyricsOffsetService::extremeStoredOffsetsAreClampedAndShiftWithoutOverflow()
{
    QFETCH(qint64, stored);
    QFETCH(qint64, time);
    QFETCH(qint64, offset);
    QFETCH(qint64, applied);
    QFETCH(qint64, reversed);
    TestHome home;
    auto defaults = home.openDefaults();
    // The value is written past setOffset, so the clamp must happen when it is read.
    defaults->setValue(u"lyricsOffset_s"_s, QVariant::fromValue(stored));
    LyricsOffsetService offsets(*defaults);

    QCOMPARE(offsets.getOffset(u"s"_s), offset);
    QCOMPARE(offsets.applyOffset(time, u"s"_s), applied);
    QCOMPARE(offsets.reverseOffset(time, u"s"_s), reversed);
    // Adjusting by the most a caller can pass never wraps around either.
    offsets.adjustOffset(std::numeric_limits<qint64>::max(), u"s"_s);
    QVERIFY(offsets.getOffset(u"s"_s) > 0);
}

void TestLyricsOffsetService::everyChangeRenewsTheTokenAfterStoring_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<qint64>("offsetAfter");

    // The song starts with 500 ms stored.
    QTest::addRow("set a new value") << Change([](LyricsOffsetService &s) { s.setOffset(800, u"s"_s); }) << qint64(800);
    // Setting the value already stored still counts as a change.
    QTest::addRow("set the stored value again")
        << Change([](LyricsOffsetService &s) { s.setOffset(500, u"s"_s); }) << qint64(500);
    QTest::addRow("adjust") << Change([](LyricsOffsetService &s) { s.adjustOffset(-200, u"s"_s); }) << qint64(300);
    // Adjusting by zero still counts as a change and renews the token.
    QTest::addRow("adjust by nothing") << Change([](LyricsOffsetService &s) { s.adjustOffset(0, u"s"_s); })
                                       << qint64(500);
    QTest::addRow("reset") << Change([](LyricsOffsetService &s) { s.resetOffset(u"s"_s); }) << qint64(0);
    // Resetting a song with nothing stored renews the token too, and song s keeps its 500 ms.
    QTest::addRow("reset a song without offset")
        << Change([](LyricsOffsetService &s) { s.resetOffset(u"other"_s); }) << qint64(500);
}

void TestLyricsOffsetService::everyChangeRenewsTheTokenAfterStoring()
{
    QFETCH(Change, change);
    QFETCH(qint64, offsetAfter);
    TestHome home;
    auto defaults = home.openDefaults();
    LyricsOffsetService offsets(*defaults);
    offsets.setOffset(500, u"s"_s);
    // The token after the setup write, to compare against once the change is made.
    const QUuid before = offsets.offsetChanged();

    QList<qint64> seenOnNotice;
    // Reading the offset inside the notice shows whether the value was stored before the signal
    // fired.
    connect(&offsets, &LyricsOffsetService::offsetChangedChanged, this,
            [&] { seenOnNotice.append(offsets.getOffset(u"s"_s)); });
    change(offsets);

    // Exactly one notice, and it already sees the new value.
    QCOMPARE(seenOnNotice, QList<qint64>{offsetAfter});
    QVERIFY(offsets.offsetChanged() != before);
    QVERIFY(!offsets.offsetChanged().isNull());
}

void TestLyricsOffsetService::formatShowsSignedSecondsWithOneDecimal_data()
{
    QTest::addColumn<qint64>("offsetMs");
    QTest::addColumn<QString>("text");

    QTest::addRow("positive") << qint64(1500) << u"+1.5s"_s;
    QTest::addRow("zero") << qint64(0) << u"+0.0s"_s;
    QTest::addRow("negative") << qint64(-500) << u"-0.5s"_s;
    // −40 ms is −0.04 s and rounds to 0.0, but the minus sign is kept.
    QTest::addRow("negative rounding to zero keeps its sign") << qint64(-40) << u"-0.0s"_s;
    QTest::addRow("rounded up") << qint64(100) << u"+0.1s"_s;
    // 0.05 s has no exact binary form; the stored double is just above the half, so it rounds up.
    QTest::addRow("half way, binary value just above") << qint64(50) << u"+0.1s"_s;
    // 0.25 s is exact in binary, so the tie goes to the even digit: 0.2.
    QTest::addRow("half way, exact, to even") << qint64(250) << u"+0.2s"_s;
    // −12345 ms shows as −12.3 s, with whole seconds beyond nine kept.
    QTest::addRow("many seconds") << qint64(-12'345) << u"-12.3s"_s;
}

void TestLyricsOffsetService::formatShowsSignedSecondsWithOneDecimal()
{
    QFETCH(qint64, offsetMs);
    QFETCH(QString, text);
    QCOMPARE(LyricsOffsetService::formatOffset(offsetMs), text);
}

QTEST_GUILESS_MAIN(TestLyricsOffsetService)
#include "tst_lyricsoffsetservice.moc"
