/*
 * Checks WindowPlacement against table-driven cases: opening() sizes a new or restored window to
 * fit an available area less the window frame, and kept() moves a placed window back only when its
 * frame runs off. Each data function fills rows that its matching test fetches by column name.
 * Each test builds a fresh WindowPlacement from the area, the frame and the shared minimum.
 */
#include "app/WindowPlacement.h"

#include <QTest>

// The window on screens of every size a desktop has: the whole window, title bar included,
// inside the available area, so the tab bar at its bottom can always be reached.
class TestWindowPlacement : public QObject
{
    Q_OBJECT

private slots:
    void openingFitsTheAvailableArea_data();
    void openingFitsTheAvailableArea();
    void keptWindowIsMovedBackOnlyWhenItRunsOff_data();
    void keptWindowIsMovedBackOnlyWhenItRunsOff();
};

namespace {

// Smallest content size passed to every WindowPlacement here; the minimum row expects a too-small
// restored size to be raised to exactly this.
const QSize minimum(360, 560);
// A title bar of 37 points and a thin border, as a desktop draws it.
const QMargins decorated(4, 37, 4, 4);

} // namespace

void TestWindowPlacement::openingFitsTheAvailableArea_data()
{
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<QSize>("wanted");
    QTest::addColumn<QSize>("size");

    // 900 × 700 with a top panel of 28 and no panel.
    QTest::addRow("default on 900x700 under a panel") << QRect(0, 28, 900, 672) << decorated << QSize(430, 900)
                                                       << QSize(430, 672 - 41);
    QTest::addRow("default on 900x700, no frame") << QRect(0, 0, 900, 700) << QMargins() << QSize(430, 900)
                                                  << QSize(430, 700);
    QTest::addRow("default on 1366x768 with a bottom dock") << QRect(0, 0, 1366, 720) << decorated
                                                             << QSize(430, 900) << QSize(430, 720 - 41);
    // Both sides are clamped to the area less the frame: 900 - 4 - 4 = 892 wide and 700 - 37 - 4 =
    // 659 tall.
    QTest::addRow("restored larger than 900x700") << QRect(0, 0, 900, 700) << decorated << QSize(1200, 1000)
                                                  << QSize(892, 659);
    QTest::addRow("restored that fits is kept") << QRect(0, 0, 1920, 1080) << decorated << QSize(500, 820)
                                                << QSize(500, 820);
    QTest::addRow("restored below the minimum") << QRect(0, 0, 1920, 1080) << decorated << QSize(200, 300)
                                                << minimum;
    QTest::addRow("second screen to the right") << QRect(1920, 0, 900, 700) << decorated << QSize(430, 900)
                                                << QSize(430, 659);
    // Fitting the area wins over the minimum: the height becomes 480 - 41 = 439, below the 560
    // minimum.
    QTest::addRow("screen smaller than the minimum") << QRect(0, 0, 640, 480) << decorated << QSize(430, 900)
                                                     << QSize(430, 439);
}

void TestWindowPlacement::openingFitsTheAvailableArea()
{
    QFETCH(QRect, available);
    QFETCH(QMargins, frame);
    QFETCH(QSize, wanted);
    QFETCH(QSize, size);

    const QRect content = WindowPlacement(available, frame, minimum).opening(wanted);
    QCOMPARE(content.size(), size);
    // The frame is added back before checking containment, so the title bar must lie inside too;
    // on failure the content's top is printed.
    QVERIFY2(available.contains(content.marginsAdded(frame)), qPrintable(QString::number(content.top())));
    // Centred across the area.
    QVERIFY(std::abs(content.center().x() - available.center().x()) <= 1 + std::abs(frame.left() - frame.right()));
}

void TestWindowPlacement::keptWindowIsMovedBackOnlyWhenItRunsOff_data()
{
    QTest::addColumn<QRect>("content");
    QTest::addColumn<QRect>("kept");

    const QRect inside(100, 100, 430, 500);
    QTest::addRow("inside stays") << inside << inside;
    // Content at (4, 37) puts the frame exactly on the area's top-left corner, which counts as
    // inside and is left unchanged.
    QTest::addRow("against the top left stays") << QRect(4, 37, 430, 659) << QRect(4, 37, 430, 659);
    // Opened 430 × 900 at 20 before the desktop said how tall its title bar is.
    QTest::addRow("below the bottom edge") << QRect(235, 20, 430, 900) << QRect(235, 37, 430, 659);
    // Only the top moves, to 37, so the title bar starts at 0; a height of 600 fits and is kept.
    QTest::addRow("title bar above the top") << QRect(235, 10, 430, 600) << QRect(235, 37, 430, 600);
    // x is pulled back so the right border ends at 900: 900 - 4 - 430 = 466.
    QTest::addRow("past the right edge") << QRect(700, 100, 430, 560) << QRect(900 - 4 - 430, 100, 430, 560);
    QTest::addRow("past the left edge") << QRect(-50, 100, 430, 560) << QRect(4, 100, 430, 560);
}

void TestWindowPlacement::keptWindowIsMovedBackOnlyWhenItRunsOff()
{
    QFETCH(QRect, content);
    QFETCH(QRect, kept);
    // Every kept case uses this 900 × 700 area at the origin with the decorated frame.
    const QRect available(0, 0, 900, 700);
    QCOMPARE(WindowPlacement(available, decorated, minimum).kept(content), kept);
}

// Runs the tests without creating an application object.
QTEST_APPLESS_MAIN(TestWindowPlacement)
#include "tst_windowplacement.moc"
