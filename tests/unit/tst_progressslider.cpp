/*
 * Checks ProgressSlider, which keeps a pending drag fraction between move() and release() and
 * turns a release into an Outcome: seek to a time, end the track, or do nothing. move() starts or
 * updates the drag, release(duration) consumes it and ends dragging, and reset() drops it without
 * acting. While a drag is pending, value() and displayTime() report the drag position instead of
 * the playback values passed in. Static helpers format seconds as m:ss and turn time and duration
 * into a clamped progress.
 */
#include "viewmodels/common/ProgressSlider.h"

#include <QTest>

#include <limits>

using namespace Qt::Literals::StringLiterals;

using Action = ProgressSlider::Action;
// The registration lets Action serve as a QTest data column.
Q_DECLARE_METATYPE(ProgressSlider::Action)

class TestProgressSlider : public QObject
{
    Q_OBJECT

private slots:
    void releaseDecides_data();
    void releaseDecides();
    void aReleaseWithoutAMoveNeverSeeks();
    void previewAndResetOfAnEdit();
    void formatTime_data();
    void formatTime();
    void progressIsClamped_data();
    void progressIsClamped();
};

void TestProgressSlider::releaseDecides_data()
{
    QTest::addColumn<QList<double>>("moves");
    QTest::addColumn<double>("duration");
    QTest::addColumn<Action>("action");
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("line");

    // Only the last move counts, so 0.5 × 200 gives a seek to 100 s, and the logged line reports
    // the fraction, the duration and the seek time.
    QTest::addRow("half of 200 s") << QList<double>{0.2, 0.5} << 200.0 << Action::Seek << 100.0
                                   << u"📍 Slider: dragProgress=0.5, duration=200.0, seekTime=100.0"_s;
    // 0.9996 × 200 = 199.92 leaves 0.08 s and ends the track, while 0.998 × 200 = 199.6 leaves 0.4
    // s and seeks. 0.9992 × 2000 = 1998.4 leaves 1.6 s yet still ends the track, so the choice
    // does not rest on the remaining seconds alone.
    QTest::addRow("0.08 s left ends the track") << QList<double>{0.9996} << 200.0 << Action::EndTrack << 200.0
                                                << QString();
    QTest::addRow("0.999 of a long song ends it") << QList<double>{0.9992} << 2000.0 << Action::EndTrack << 2000.0
                                                  << QString();
    QTest::addRow("0.4 s left seeks") << QList<double>{0.998} << 200.0 << Action::Seek << 199.6 << QString();
    // With a zero duration the seek target is 0 whatever the fraction.
    QTest::addRow("unknown duration seeks to 0") << QList<double>{0.7} << 0.0 << Action::Seek << 0.0
                                                 << u"📍 Slider: dragProgress=0.7, duration=0.0, seekTime=0.0"_s;
    // move() stores a clamped fraction, so 1.3 ends the track just as 1.0 would, and NaN seeks to
    // the start.
    QTest::addRow("below 0 is stored as 0") << QList<double>{-0.2} << 200.0 << Action::Seek << 0.0 << QString();
    QTest::addRow("above 1 is stored as 1") << QList<double>{1.3} << 200.0 << Action::EndTrack << 200.0 << QString();
    QTest::addRow("not a number goes to the start")
        << QList<double>{std::numeric_limits<double>::quiet_NaN()} << 200.0 << Action::Seek << 0.0 << QString();
}

void TestProgressSlider::releaseDecides()
{
    QFETCH(QList<double>, moves);
    QFETCH(double, duration);
    QFETCH(Action, action);
    QFETCH(double, seconds);
    QFETCH(QString, line);

    ProgressSlider slider;
    for (double fraction : moves)
        slider.move(fraction);
    QVERIFY(slider.isDragging());
    // A release is expected to log an info line that starts with the slider marker. Rows with an
    // expected line match it exactly, and the other rows accept any slider line.
    if (!line.isEmpty())
        QTest::ignoreMessage(QtInfoMsg, qPrintable(line));
    else
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression(u"^📍 Slider: "_s));
    const ProgressSlider::Outcome outcome = slider.release(duration);
    QCOMPARE(outcome.action, action);
    QCOMPARE(outcome.seconds, seconds);
    QVERIFY(!slider.isDragging());
}

void TestProgressSlider::aReleaseWithoutAMoveNeverSeeks()
{
    ProgressSlider slider;
    // Only the first release, which has a move behind it, is expected to log, so one ignored
    // message covers this test.
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression(u"^📍 Slider: "_s));
    slider.move(0.25);
    QCOMPARE(slider.release(200).action, Action::Seek);

    // A second press and release on the thumb: the earlier drag position is stale, nothing happens.
    QCOMPARE(slider.release(200).action, Action::None);
    // With no drag pending, value() passes the playback value straight through.
    QCOMPARE(slider.value(0.6), 0.6);
}

void TestProgressSlider::previewAndResetOfAnEdit()
{
    ProgressSlider slider;
    // Without a drag, displayTime is the playback time. With a drag it is the fraction times the
    // duration: 0.5 × 200 = 100 s, shown as 1:40.
    QCOMPARE(slider.displayTime(42.5, 200), 42.5);
    slider.move(0.5);
    QCOMPARE(slider.value(0.1), 0.5);
    QCOMPARE(ProgressSlider::formatTime(slider.displayTime(42.5, 200)), u"1:40"_s);
    // An infinite duration gives 0 rather than an infinite time.
    QCOMPARE(slider.displayTime(42.5, std::numeric_limits<double>::infinity()), 0.0);

    slider.reset();
    QVERIFY(!slider.isDragging());
    QCOMPARE(slider.value(0.1), 0.1);
    // reset() drops the pending move, so a release after it does nothing.
    QCOMPARE(slider.release(200).action, Action::None);
    // A negative playback time displays as 0.
    QCOMPARE(slider.displayTime(-3, 200), 0.0);
}

void TestProgressSlider::formatTime_data()
{
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("text");
    QTest::addRow("zero") << 0.0 << u"0:00"_s;
    // Seconds are truncated, not rounded, and minutes keep counting past 60: 3725 s is 62 minutes
    // and 5 seconds.
    QTest::addRow("truncated") << 59.9 << u"0:59"_s;
    QTest::addRow("a minute and one") << 61.0 << u"1:01"_s;
    QTest::addRow("no hour field") << 3725.0 << u"62:05"_s;
    QTest::addRow("negative") << -5.0 << u"0:00"_s;
    QTest::addRow("not a number") << std::numeric_limits<double>::quiet_NaN() << u"0:00"_s;
}

void TestProgressSlider::formatTime()
{
    QFETCH(double, seconds);
    QFETCH(QString, text);
    QCOMPARE(ProgressSlider::formatTime(seconds), text);
}

void TestProgressSlider::progressIsClamped_data()
{
    QTest::addColumn<double>("time");
    QTest::addColumn<double>("duration");
    QTest::addColumn<double>("progress");
    // Progress is time divided by duration, clamped to 0..1: 50 / 200 = 0.25 and 250 / 200 clamps
    // to 1. A zero or NaN duration gives 0.
    QTest::addRow("nothing loaded") << 10.0 << 0.0 << 0.0;
    QTest::addRow("past the end") << 250.0 << 200.0 << 1.0;
    QTest::addRow("negative time") << -1.0 << 200.0 << 0.0;
    QTest::addRow("duration not a number") << 10.0 << std::numeric_limits<double>::quiet_NaN() << 0.0;
    QTest::addRow("a quarter") << 50.0 << 200.0 << 0.25;
}

void TestProgressSlider::progressIsClamped()
{
    QFETCH(double, time);
    QFETCH(double, duration);
    QFETCH(double, progress);
    QCOMPARE(ProgressSlider::progress(time, duration), progress);
}

QTEST_GUILESS_MAIN(TestProgressSlider)
#include "tst_progressslider.moc"
