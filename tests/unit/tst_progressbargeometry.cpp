/*
 * Checks the layout numbers a progress bar is drawn from: fill width, thumb diameter and thumb
 * offset, computed from bar width, progress and whether the thumb is being dragged. Also checks
 * the reverse mapping from a touch x to a fraction of the bar. Inputs go in through setters and
 * results are read back through getters, and the setters are expected to announce new measures.
 */
#include "viewmodels/components/ProgressBarGeometry.h"

#include <QSignalSpy>
#include <QTest>

#include <limits>

class TestProgressBarGeometry : public QObject
{
    Q_OBJECT

private slots:
    void measures_data();
    void measures();
    void touchFraction_data();
    void touchFraction();
    void everyInputChangeAnnouncesNewMeasures();
};

void TestProgressBarGeometry::measures_data()
{
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("progress");
    QTest::addColumn<bool>("dragging");
    QTest::addColumn<double>("fill");
    QTest::addColumn<double>("thumb");
    QTest::addColumn<double>("offset");

    // Fill is width times progress, and the thumb is 12 at rest and 16 while dragging. The offset
    // centres the thumb on the fill's end, so offset = fill − diameter/2: 75 − 6 = 69 at rest, and
    // 75 − 8 = 67 while dragging.
    QTest::addRow("quarter at rest") << 300.0 << 0.25 << false << 75.0 << 12.0 << 69.0;
    QTest::addRow("quarter while dragging") << 300.0 << 0.25 << true << 75.0 << 16.0 << 67.0;
    QTest::addRow("past the end is full") << 300.0 << 1.5 << false << 300.0 << 12.0 << 294.0;
    // Progress is clamped to 0..1 and NaN counts as 0, so an empty bar puts the thumb at 0 − 6 =
    // −6, half outside the bar.
    QTest::addRow("before the start is empty") << 300.0 << -0.2 << false << 0.0 << 12.0 << -6.0;
    QTest::addRow("not a number is the start") << 300.0 << std::numeric_limits<double>::quiet_NaN() << false << 0.0
                                               << 12.0 << -6.0;
    // With no width yet, the fill is 0 whatever the progress.
    QTest::addRow("no width yet") << 0.0 << 0.5 << false << 0.0 << 12.0 << -6.0;
}

void TestProgressBarGeometry::measures()
{
    QFETCH(double, width);
    QFETCH(double, progress);
    QFETCH(bool, dragging);
    QFETCH(double, fill);
    QFETCH(double, thumb);
    QFETCH(double, offset);

    ProgressBarGeometry geometry;
    geometry.setBarWidth(width);
    geometry.setProgress(progress);
    geometry.setDragging(dragging);
    QCOMPARE(geometry.fillWidth(), fill);
    QCOMPARE(geometry.thumbDiameter(), thumb);
    QCOMPARE(geometry.thumbOffset(), offset);
}

void TestProgressBarGeometry::touchFraction_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("fraction");

    // The fraction is x divided by width, clamped to 0..1: 150 / 300 = 0.5 and 420 / 300 clamps to
    // 1. A zero width gives 0.
    QTest::addRow("left of the bar") << -12.0 << 300.0 << 0.0;
    QTest::addRow("right of the bar") << 420.0 << 300.0 << 1.0;
    QTest::addRow("middle") << 150.0 << 300.0 << 0.5;
    QTest::addRow("left edge") << 0.0 << 300.0 << 0.0;
    QTest::addRow("bar of no width") << 10.0 << 0.0 << 0.0;
}

void TestProgressBarGeometry::touchFraction()
{
    QFETCH(double, x);
    QFETCH(double, width);
    QFETCH(double, fraction);
    // The static helper and the instance method, which uses the stored width, must agree on each
    // row.
    QCOMPARE(ProgressBarGeometry::touchFraction(x, width), fraction);
    ProgressBarGeometry geometry;
    geometry.setBarWidth(width);
    QCOMPARE(geometry.fractionAt(x), fraction);
}

void TestProgressBarGeometry::everyInputChangeAnnouncesNewMeasures()
{
    ProgressBarGeometry geometry;
    QSignalSpy measures(&geometry, &ProgressBarGeometry::measuresChanged);
    QSignalSpy progress(&geometry, &ProgressBarGeometry::progressChanged);
    geometry.setBarWidth(200);
    geometry.setProgress(0.5);
    geometry.setProgress(0.5);
    geometry.setDragging(true);
    // Each of the four setter calls announces new measures, the repeated 0.5 included, and
    // progressChanged is expected exactly twice.
    QCOMPARE(measures.count(), 4);
    QCOMPARE(progress.count(), 2);
}

QTEST_GUILESS_MAIN(TestProgressBarGeometry)
#include "tst_progressbargeometry.moc"
