#include "viewmodels/components/RowSwipe.h"

#include <QTest>

#include <algorithm>

using Outcome = RowSwipe::Outcome;

Q_DECLARE_METATYPE(Outcome)

// What a press on a 400 px row with an 88 px action comes to, as the pointer goes from the press
// point through the given points and is released.
class TestRowSwipe : public QObject
{
    Q_OBJECT

private slots:
    void pressComesTo_data();
    void pressComesTo();
    void openRowStartsFromItsAction();
    void disabledSwipeKeepsTaps();
};

namespace {

constexpr double kRow = 400;
constexpr double kAction = 88;

RowSwipe exampleRow()
{
    RowSwipe swipe;
    swipe.setRowWidth(kRow);
    swipe.setActionWidth(kAction);
    return swipe;
}

} // namespace

void TestRowSwipe::pressComesTo_data()
{
    QTest::addColumn<QList<QPointF>>("path");
    QTest::addColumn<bool>("takesOver");
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<double>("restingOffset");

    // From a press at (350, 30).
    QTest::addRow("release in place") << QList<QPointF>{{352, 31}} << false << Outcome::Tap << 0.0;
    QTest::addRow("jitter short of the drag distance")
        << QList<QPointF>{{356, 34}, {343, 27}} << false << Outcome::Tap << 0.0;
    QTest::addRow("up and down first: the list's scroll")
        << QList<QPointF>{{348, 45}, {250, 80}} << false << Outcome::None << 0.0;
    QTest::addRow("to the right: nothing to show")
        << QList<QPointF>{{380, 30}, {450, 30}} << true << Outcome::Closed << 0.0;
    QTest::addRow("short of half the action") << QList<QPointF>{{330, 30}, {310, 30}} << true << Outcome::Closed << 0.0;
    QTest::addRow("past half the action") << QList<QPointF>{{330, 30}, {300, 31}} << true << Outcome::Opened << -kAction;
    QTest::addRow("a third of the row") << QList<QPointF>{{330, 30}, {217, 40}} << true << Outcome::Opened << -kAction;
    QTest::addRow("past half the row") << QList<QPointF>{{300, 30}, {149, 30}} << true << Outcome::Action << 0.0;
    QTest::addRow("past half, then back") << QList<QPointF>{{100, 30}, {330, 30}} << true << Outcome::Closed << 0.0;
    QTest::addRow("sideways first, then down the list")
        << QList<QPointF>{{335, 32}, {300, 200}} << true << Outcome::Opened << -kAction;
}

void TestRowSwipe::pressComesTo()
{
    QFETCH(QList<QPointF>, path);
    QFETCH(bool, takesOver);
    QFETCH(Outcome, outcome);
    QFETCH(double, restingOffset);

    RowSwipe swipe = exampleRow();
    swipe.press({350, 30});
    int tookOver = 0;
    for (const QPointF &point : path) {
        tookOver += swipe.move(point);
        // The row follows the pointer's travel while it drags, never to the right nor past its width.
        if (swipe.isDragging())
            QCOMPARE(swipe.offset(), std::clamp(point.x() - 350, -kRow, 0.0));
        else
            QCOMPARE(swipe.offset(), 0.0);
    }
    QCOMPARE(tookOver, takesOver ? 1 : 0);
    QCOMPARE(swipe.release(), outcome);
    QCOMPARE(swipe.offset(), restingOffset);
    QCOMPARE(swipe.isOpen(), restingOffset < 0);
    QVERIFY(!swipe.isDragging());
}

// An open row drags from where it rests; a tap on it only closes it, and a pointer taken away
// leaves it open.
void TestRowSwipe::openRowStartsFromItsAction()
{
    RowSwipe swipe = exampleRow();
    swipe.press({350, 30});
    swipe.move({250, 30});
    QCOMPARE(swipe.release(), Outcome::Opened);

    swipe.press({200, 30});
    QVERIFY(swipe.move({180, 30}));
    QCOMPARE(swipe.offset(), -kAction - 20);
    swipe.cancel();
    QCOMPARE(swipe.offset(), -kAction);

    swipe.press({200, 30});
    swipe.move({80, 30});
    QCOMPARE(swipe.offset(), -kAction - 120);
    QCOMPARE(swipe.release(), Outcome::Action);
    QVERIFY(!swipe.isOpen());

    swipe.press({350, 30});
    swipe.move({250, 30});
    QCOMPARE(swipe.release(), Outcome::Opened);
    swipe.press({100, 30});
    QCOMPARE(swipe.release(), Outcome::Closed);
    QCOMPARE(swipe.offset(), 0.0);
    swipe.press({100, 30});
    QCOMPARE(swipe.release(), Outcome::Tap);
}

// A row whose action is off (a list in its editing mode) closes and never drags; a press on it is
// still a tap, but a drag under way when the action goes off is no tap when it ends.
void TestRowSwipe::disabledSwipeKeepsTaps()
{
    RowSwipe swipe = exampleRow();
    swipe.press({350, 30});
    swipe.move({250, 30});
    QCOMPARE(swipe.release(), Outcome::Opened);
    swipe.setEnabled(false);
    QCOMPARE(swipe.offset(), 0.0);
    swipe.press({350, 30});
    QVERIFY(!swipe.move({100, 30}));
    QCOMPARE(swipe.offset(), 0.0);
    QCOMPARE(swipe.release(), Outcome::Tap);

    swipe.setEnabled(true);
    swipe.press({350, 30});
    QVERIFY(swipe.move({300, 30}));
    swipe.setEnabled(false);
    QVERIFY(!swipe.isDragging());
    QCOMPARE(swipe.offset(), 0.0);
    swipe.move({250, 30});
    QCOMPARE(swipe.offset(), 0.0);
    QCOMPARE(swipe.release(), Outcome::None);
    QVERIFY(!swipe.isPressed());
}

QTEST_GUILESS_MAIN(TestRowSwipe)
#include "tst_rowswipe.moc"
