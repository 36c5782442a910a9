/*
 * Tests for the mini player's disc: where a dropped or resized place lands, which fan badge a
 * pointer offset picks, when a horizontal swipe opens the fan, and how MiniPlayerGesture turns
 * scripted press, move, release and long-press sequences into taps, actions, saved places and fan
 * state. The geometry of MiniPlayerPlacement and MiniPlayerFan is checked through direct calls on
 * a value or on static functions. The gesture object is driven through press, move and release and
 * observed through signal spies. Long presses use a 1 ms interval and are awaited through
 * isDraggingChanged, so the gesture's timer runs on the event loop.
 */
#include "support/EventBarrier.h"
#include "viewmodels/miniplayer/MiniPlayerFan.h"
#include "viewmodels/miniplayer/MiniPlayerGesture.h"
#include "viewmodels/miniplayer/MiniPlayerPlacement.h"

#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <optional>

using Action = MiniPlayerFan::ControlAction;
using Side = MiniPlayerFan::OverlaySide;

// One pointer event of a scripted gesture: a left or right press, a move, a release (at the
// point), or the long-press time passing with the button held.
struct Step
{
    // LongPress carries no point: the test waits for the gesture's timer rather than sending an
    // event, so its point is ignored.
    enum Kind { Press, RightPress, Move, Release, LongPress } kind;
    QPointF point;
};
// These metatype declarations let QTest data columns hold a step list and an optional action.
Q_DECLARE_METATYPE(QList<Step>)
Q_DECLARE_METATYPE(std::optional<Action>)

// The mini player's placement, fan geometry and gesture arbitration, on the 390 × 844 container
// with insets 47 and 34 used by the examples: disc bounds x 41…349, y 88…720, default place
// (342, 653), fan opening to the left.
class TestMiniPlayerGesture : public QObject
{
    Q_OBJECT

private slots:
    void dropClampsAndSnaps_data();
    void dropClampsAndSnaps();
    void defaultPlaceAndSide();
    void badgeGeometry_data();
    void badgeGeometry();
    void swipeTrigger_data();
    void swipeTrigger();
    void gestures_data();
    void gestures();
    void dragFollowsThePointerAndSavesOnlyAtTheEnd();
    void placeStaysInsideAResizedContainer_data();
    void placeStaysInsideAResizedContainer();
    void songChangeReturnsToTheSavedPlace();
};

namespace {

// A placement set to the example container, for tests of the geometry alone without a gesture
// object.
MiniPlayerPlacement examplePlacement()
{
    MiniPlayerPlacement placement;
    placement.width = 390;
    placement.height = 844;
    placement.topInset = 47;
    placement.bottomInset = 34;
    return placement;
}

void useExampleContainer(MiniPlayerGesture &gesture)
{
    // This is the same container as examplePlacement, handed to a gesture; the resize test calls
    // it again to grow the container back.
    gesture.setContainer(390, 844, 47, 34);
}

// The default place in the example container; x 342 lies right of the middle, so swipes toward the
// middle from here go toward negative x.
const QPointF home(342, 653);

} // namespace

void TestMiniPlayerGesture::dropClampsAndSnaps_data()
{
    QTest::addColumn<QPointF>("candidate");
    QTest::addColumn<QPointF>("expected");

    // A candidate within 49 points of a side bound snaps flush: 90 is 49 from 41 and goes to 41,
    // while 91 is 50 away and stays; on the right, 300 is 49 from 349 and snaps, while 299 stays.
    QTest::addRow("inside the left snap zone goes flush left") << QPointF(90, 400) << QPointF(41, 400);
    QTest::addRow("just outside the left snap zone stays") << QPointF(91, 400) << QPointF(91, 400);
    QTest::addRow("inside the right snap zone goes flush right") << QPointF(300, 400) << QPointF(349, 400);
    QTest::addRow("just outside the right snap zone stays") << QPointF(299, 400) << QPointF(299, 400);
    // These rows check clamping alone: y clamps to 720 or 88, and x 200 lies outside both snap
    // zones.
    QTest::addRow("far below the tab bar") << QPointF(200, 2000) << QPointF(200, 720);
    QTest::addRow("above the top") << QPointF(200, -50) << QPointF(200, 88);
    QTest::addRow("beyond the left edge") << QPointF(-300, 400) << QPointF(41, 400);
    QTest::addRow("beyond the right edge") << QPointF(900, 400) << QPointF(349, 400);
}

void TestMiniPlayerGesture::dropClampsAndSnaps()
{
    QFETCH(QPointF, candidate);
    QFETCH(QPointF, expected);
    QCOMPARE(examplePlacement().dropped(candidate), expected);
}

void TestMiniPlayerGesture::defaultPlaceAndSide()
{
    const MiniPlayerPlacement placement = examplePlacement();
    QCOMPARE(placement.defaultPosition(), home);
    // The split is at half the width, 195: x 195 or less gives Right and anything past it Left, so
    // home at 342 shows the fan on the left.
    QCOMPARE(placement.overlaySide(195), Side::Right);
    QCOMPARE(placement.overlaySide(195.5), Side::Left);
    QCOMPARE(placement.overlaySide(41), Side::Right);

    // A container too small for the margins: the lower bound wins.
    MiniPlayerPlacement tiny;
    tiny.width = 50;
    tiny.height = 60;
    // With width 50 and height 60 the upper bounds fall below the lower ones, and clamped returns
    // the lower bound.
    QCOMPARE(tiny.clamped(QPointF(0, 0)), QPointF(41, 41));
}

void TestMiniPlayerGesture::badgeGeometry_data()
{
    QTest::addColumn<Side>("side");
    QTest::addColumn<QPointF>("translation");
    QTest::addColumn<std::optional<Action>>("expected");

    // The translation's direction picks the badge: (46, -79.7) is 92 long at 60 degrees up, and
    // (60, -30), about 27 degrees up, is nearest to previous.
    QTest::addRow("right: straight out picks play/pause") << Side::Right << QPointF(92, 0) << std::optional(Action::PlayPause);
    QTest::addRow("right: up at 60 degrees picks locate")
        << Side::Right << QPointF(46, -79.7) << std::optional(Action::Locate);
    QTest::addRow("right: down at 60 degrees picks favourite")
        << Side::Right << QPointF(46, 79.7) << std::optional(Action::Favorite);
    QTest::addRow("right: slightly up picks previous") << Side::Right << QPointF(60, -30) << std::optional(Action::Previous);
    QTest::addRow("left: straight out picks play/pause") << Side::Left << QPointF(-92, 0) << std::optional(Action::PlayPause);
    // The left fan is the right one turned by 180 degrees: (-79.7, -46) is the point mirror of
    // (79.7, 46), so it picks next, and down-left at 60 degrees picks locate, which on the right
    // lies up.
    QTest::addRow("left: up picks next, the fan turned not mirrored")
        << Side::Left << QPointF(-79.7, -46) << std::optional(Action::Next);
    QTest::addRow("left: down at 60 degrees picks locate")
        << Side::Left << QPointF(-46, 79.7) << std::optional(Action::Locate);
    // A translation shorter than 20 points picks nothing; from exactly 20 outward, however far,
    // the nearest badge is picked.
    QTest::addRow("within 20 points picks nothing") << Side::Right << QPointF(19.9, 0) << std::optional<Action>();
    QTest::addRow("at 20 points picks the nearest") << Side::Right << QPointF(20, 0) << std::optional(Action::PlayPause);
    QTest::addRow("far beyond still picks the nearest") << Side::Right << QPointF(500, 10) << std::optional(Action::PlayPause);
}

void TestMiniPlayerGesture::badgeGeometry()
{
    QFETCH(Side, side);
    QFETCH(QPointF, translation);
    QFETCH(std::optional<Action>, expected);
    // determineAction is static and needs only the offset and the side; actionPositions gives the
    // same geometry as badge centres keyed by action.
    QCOMPARE(MiniPlayerFan::determineAction(translation, side), expected);

    // Every badge centre lies on the 92-point circle, and the fan's two sides are point mirrors.
    const auto right = MiniPlayerFan::actionPositions(Side::Right);
    const auto left = MiniPlayerFan::actionPositions(Side::Left);
    QCOMPARE(right.size(), 5);
    for (auto it = right.cbegin(); it != right.cend(); ++it) {
        QVERIFY(std::abs(std::hypot(it->x(), it->y()) - 92) < 1e-9);
        // value() of a missing key yields a null point, so a left map lacking any right key fails
        // here, because every right centre is 92 from the origin.
        QVERIFY(std::abs(left.value(it.key()).x() + it->x()) < 1e-9);
        QVERIFY(std::abs(left.value(it.key()).y() + it->y()) < 1e-9);
    }
}

void TestMiniPlayerGesture::swipeTrigger_data()
{
    QTest::addColumn<Side>("side");
    QTest::addColumn<QPointF>("translation");
    QTest::addColumn<bool>("opens");

    // At least 12 points of horizontal travel toward the middle opens the fan: +x on the right
    // side, -x on the left. Travel toward the outer edge does not open it in these rows.
    QTest::addRow("12 points toward the middle") << Side::Right << QPointF(12, 0) << true;
    QTest::addRow("11.9 points is too short") << Side::Right << QPointF(11.9, 0) << false;
    QTest::addRow("toward the outer edge") << Side::Right << QPointF(-40, 0) << false;
    QTest::addRow("left side, toward the middle") << Side::Left << QPointF(-12, 0) << true;
    QTest::addRow("left side, toward the outer edge") << Side::Left << QPointF(40, 0) << false;
    QTest::addRow("mostly vertical") << Side::Right << QPointF(10, 50) << false;
    // Vertical travel must stay below 1.25 times the horizontal: 50 over 40 is exactly 1.25 and
    // fails, while 49.9 passes.
    QTest::addRow("vertical share exactly at the limit") << Side::Right << QPointF(40, 50) << false;
    QTest::addRow("just horizontal enough") << Side::Right << QPointF(40, 49.9) << true;
}

void TestMiniPlayerGesture::swipeTrigger()
{
    QFETCH(Side, side);
    QFETCH(QPointF, translation);
    QFETCH(bool, opens);
    QCOMPARE(MiniPlayerFan::isTrigger(translation, side), opens);
}

void TestMiniPlayerGesture::gestures_data()
{
    QTest::addColumn<QList<Step>>("steps");
    QTest::addColumn<int>("taps");
    QTest::addColumn<std::optional<Action>>("action");
    QTest::addColumn<QList<QPointF>>("saved");
    QTest::addColumn<QPointF>("position");
    QTest::addColumn<bool>("fanOpen");

    // 12 points toward the middle from home, the shortest swipe that opens the fan on the left
    // side.
    const QPointF left = home - QPointF(12, 0);
    QTest::addRow("tap")
        << QList<Step>{{Step::Press, home}, {Step::Release, home}} << 1 << std::optional<Action>() << QList<QPointF>{}
        << home << false;
    // 5 points each way stays short of a 12-point swipe and still counts as one tap.
    QTest::addRow("a few points of travel is still a tap")
        << QList<Step>{{Step::Press, home}, {Step::Move, home + QPointF(5, 5)}, {Step::Release, home + QPointF(5, 5)}}
        << 1 << std::optional<Action>() << QList<QPointF>{} << home << false;
    // A long press released in place gives no tap and no save, and the disc stays at home.
    QTest::addRow("long press let go without a drag ends moving mode")
        << QList<Step>{{Step::Press, home}, {Step::LongPress, {}}, {Step::Release, home}} << 0
        << std::optional<Action>() << QList<QPointF>{} << home << false;
    // The last move puts the disc at (82, 553), 41 from the left bound, so it lands flush at (41,
    // 553) and is saved once on release.
    QTest::addRow("long press then drag lands flush left and is saved")
        << QList<Step>{{Step::Press, home}, {Step::LongPress, {}}, {Step::Move, home - QPointF(100, 50)},
                       {Step::Move, home - QPointF(260, 100)}, {Step::Release, home - QPointF(260, 100)}}
        << 0 << std::optional<Action>() << QList<QPointF>{QPointF(41, 553)} << QPointF(41, 553) << false;
    // (192, 1053) clamps to y 720; x 192 is far from both snap zones.
    QTest::addRow("long press then drag below the tab bar stops above it")
        << QList<Step>{{Step::Press, home}, {Step::LongPress, {}}, {Step::Move, home + QPointF(-150, 400)},
                       {Step::Release, home + QPointF(-150, 400)}}
        << 0 << std::optional<Action>() << QList<QPointF>{QPointF(192, 720)} << QPointF(192, 720) << false;
    // The first move opens the fan, and the badge is picked from the offset at release, (-92, 0)
    // on the left side, which is play/pause; the fan then closes.
    QTest::addRow("swipe toward the middle picks play/pause on release")
        << QList<Step>{{Step::Press, home}, {Step::Move, left}, {Step::Move, home - QPointF(92, 0)},
                       {Step::Release, home - QPointF(92, 0)}}
        << 0 << std::optional(Action::PlayPause) << QList<QPointF>{} << home << false;
    QTest::addRow("swipe opens the fan, then the pointer wanders to locate")
        << QList<Step>{{Step::Press, home}, {Step::Move, left}, {Step::Move, home + QPointF(-46, 79.7)},
                       {Step::Release, home + QPointF(-46, 79.7)}}
        << 0 << std::optional(Action::Locate) << QList<QPointF>{} << home << false;
    // A release 5 points from the start falls inside the 20-point dead zone, so the open fan picks
    // nothing.
    QTest::addRow("fan released near the start does nothing")
        << QList<Step>{{Step::Press, home}, {Step::Move, left}, {Step::Move, home - QPointF(5, 0)},
                       {Step::Release, home - QPointF(5, 0)}}
        << 0 << std::optional<Action>() << QList<QPointF>{} << home << false;
    QTest::addRow("swipe toward the outer edge does nothing")
        << QList<Step>{{Step::Press, home}, {Step::Move, home + QPointF(30, 0)}, {Step::Release, home + QPointF(30, 0)}}
        << 0 << std::optional<Action>() << QList<QPointF>{} << home << false;
    // (-10, -60) is both too short horizontally and too vertical to open the fan.
    QTest::addRow("vertical swipe does nothing")
        << QList<Step>{{Step::Press, home}, {Step::Move, home - QPointF(10, 60)}, {Step::Release, home - QPointF(10, 60)}}
        << 0 << std::optional<Action>() << QList<QPointF>{} << home << false;
    // A right press opens the fan, and releasing without moving leaves it open.
    QTest::addRow("right click keeps the fan open")
        << QList<Step>{{Step::RightPress, home}, {Step::Release, home}} << 0 << std::optional<Action>()
        << QList<QPointF>{} << home << true;
    // With the fan open, a click at (-79.7, -46) from the disc at home picks next, as in the
    // left-side badge rows.
    QTest::addRow("right click, then a click on a badge acts on it")
        << QList<Step>{{Step::RightPress, home}, {Step::Release, home}, {Step::Press, home + QPointF(-79.7, -46)},
                       {Step::Release, home + QPointF(-79.7, -46)}}
        << 0 << std::optional(Action::Next) << QList<QPointF>{} << home << false;
    QTest::addRow("right click, then a click elsewhere only closes the fan")
        << QList<Step>{{Step::RightPress, home}, {Step::Release, home}, {Step::Press, QPointF(100, 100)},
                       {Step::Release, QPointF(100, 100)}}
        << 0 << std::optional<Action>() << QList<QPointF>{} << home << false;
    // A click on the disc itself is a zero offset, inside the dead zone, so it only closes the
    // fan.
    QTest::addRow("right click on the disc of an open fan only closes it")
        << QList<Step>{{Step::RightPress, home}, {Step::Release, home}, {Step::Press, home}, {Step::Release, home}}
        << 0 << std::optional<Action>() << QList<QPointF>{} << home << false;
    // The right button held and dragged to (-80, 45) mirrors (80, -45) on the right, which is
    // nearest to previous; the action comes on release.
    QTest::addRow("right button dragged onto a badge acts on release")
        << QList<Step>{{Step::RightPress, home}, {Step::Move, home + QPointF(-80, 45)},
                       {Step::Release, home + QPointF(-80, 45)}}
        << 0 << std::optional(Action::Previous) << QList<QPointF>{} << home << false;
}

void TestMiniPlayerGesture::gestures()
{
    QFETCH(QList<Step>, steps);
    QFETCH(int, taps);
    QFETCH(std::optional<Action>, action);
    QFETCH(QList<QPointF>, saved);
    QFETCH(QPointF, position);
    QFETCH(bool, fanOpen);

    MiniPlayerGesture gesture;
    useExampleContainer(gesture);
    // The steps call the gesture directly without running the event loop, so the 1 ms timer can
    // fire only inside armed.wait; the end of the test checks that nothing was left for it to arm.
    gesture.setLongPressInterval(1);
    QSignalSpy tapped(&gesture, &MiniPlayerGesture::tapped);
    QSignalSpy actions(&gesture, &MiniPlayerGesture::actionTriggered);
    QSignalSpy saves(&gesture, &MiniPlayerGesture::positionSaveRequested);
    QSignalSpy armed(&gesture, &MiniPlayerGesture::isDraggingChanged);

    for (const Step &step : steps) {
        switch (step.kind) {
        case Step::Press: gesture.press(step.point, Qt::LeftButton); break;
        case Step::RightPress: gesture.press(step.point, Qt::RightButton); break;
        case Step::Move: gesture.move(step.point); break;
        case Step::Release: gesture.release(step.point); break;
        case Step::LongPress:
            // wait spins the event loop for up to a second so the timer can fire; a failed QVERIFY
            // here returns from the test.
            QVERIFY(armed.wait(1000));
            QVERIFY(gesture.isDragging());
            QVERIFY(!gesture.isControlMode());
            break;
        }
    }

    QCOMPARE(tapped.size(), taps);
    QCOMPARE(actions.size(), action ? 1 : 0);
    if (action)
        QCOMPARE(actions.first().first().value<Action>(), *action);
    QList<QPointF> savedPlaces;
    for (const QList<QVariant> &save : saves)
        savedPlaces << save.first().toPointF();
    // Every save request is collected in order; rows that save expect exactly one, carrying the
    // final place.
    QCOMPARE(savedPlaces, saved);
    QCOMPARE(gesture.position(), position);
    QCOMPARE(gesture.isControlMode(), fanOpen);
    // Every row ends with a release or without arming a drag, so dragging must be off.
    QVERIFY(!gesture.isDragging());
    // Nothing is left pending: a late long-press timer (1 ms here) must not arm moving mode.
    QVERIFY(EventBarrier::timersDueWithinFired(std::chrono::milliseconds(1)));
    QVERIFY(!gesture.isDragging());
}

void TestMiniPlayerGesture::dragFollowsThePointerAndSavesOnlyAtTheEnd()
{
    MiniPlayerGesture gesture;
    useExampleContainer(gesture);
    gesture.setLongPressInterval(1);
    QSignalSpy saves(&gesture, &MiniPlayerGesture::positionSaveRequested);
    QSignalSpy armed(&gesture, &MiniPlayerGesture::isDraggingChanged);

    // Pressing on the disc and waiting arms moving mode before any move.
    gesture.press(home, Qt::LeftButton);
    QVERIFY(armed.wait(1000));
    // A tap while moving mode is armed opens nothing; the drag moves the disc instead of the fan.
    gesture.move(home - QPointF(142, 0));
    // The disc follows the pointer's travel: the pointer moved 142 left from home, so the disc
    // moves from x 342 to 200.
    QCOMPARE(gesture.position(), QPointF(200, 653));
    QVERIFY(!gesture.isControlMode());
    // Inside the snap zone the disc already sits flush while the pointer moves.
    gesture.move(home - QPointF(260, 0));
    // (82, 653) is 41 from the bound 41, inside the snap zone, so the disc shows flush while
    // moving, yet nothing is saved.
    QCOMPARE(gesture.position(), QPointF(41, 653));
    QCOMPARE(saves.size(), 0);
    // At x 41 the place is left of the middle, so the fan would now open to the right.
    QVERIFY(!gesture.opensLeft());
    // Release at (142, 653) is 101 from the left bound, outside the zone; the saved place follows
    // the release point, not the flush place shown during the last move.
    gesture.release(home - QPointF(200, 0));
    QCOMPARE(saves.size(), 1);
    QCOMPARE(saves.first().first().toPointF(), QPointF(142, 653));
}

void TestMiniPlayerGesture::placeStaysInsideAResizedContainer_data()
{
    QTest::addColumn<QPointF>("saved");
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<QPointF>("expected");

    // (349, 720) lies past the bounds of a 300 × 500 container and is clamped to (259, 410) for
    // display.
    QTest::addRow("saved on a larger window, shown on a smaller one")
        << QPointF(349, 720) << QSizeF(300, 500) << QPointF(259, 410);
    QTest::addRow("a place that still fits is kept as stored") << QPointF(100, 300) << QSizeF(300, 500) << QPointF(100, 300);
    // (-1, -1) marks a row with no saved place; the default place is recomputed for 800 × 900,
    // giving (752, 743).
    QTest::addRow("default place follows a wider window") << QPointF(-1, -1) << QSizeF(800, 900) << QPointF(752, 743);
}

void TestMiniPlayerGesture::placeStaysInsideAResizedContainer()
{
    QFETCH(QPointF, saved);
    QFETCH(QSizeF, size);
    QFETCH(QPointF, expected);

    MiniPlayerGesture gesture;
    useExampleContainer(gesture);
    // A negative x means the row sets no saved place.
    if (saved.x() >= 0)
        gesture.setSavedPosition(saved);
    gesture.setContainer(size.width(), size.height());
    QCOMPARE(gesture.position(), expected);

    // Growing back shows the stored place again: it was never rewritten.
    useExampleContainer(gesture);
    // The clamped place is only what is shown; growing back to the example container shows the
    // stored place again, or home when none was set.
    QCOMPARE(gesture.position(), saved.x() >= 0 ? saved : home);
}

void TestMiniPlayerGesture::songChangeReturnsToTheSavedPlace()
{
    MiniPlayerGesture gesture;
    useExampleContainer(gesture);
    gesture.setLongPressInterval(1);
    // The saved place, flush left, where the following press lands on the disc.
    gesture.setSavedPosition(QPointF(41, 300));
    QSignalSpy armed(&gesture, &MiniPlayerGesture::isDraggingChanged);

    gesture.press(QPointF(41, 300), Qt::LeftButton);
    QVERIFY(armed.wait(1000));
    gesture.move(QPointF(200, 400));
    // The drag follows the pointer, and without a release nothing is saved.
    QCOMPARE(gesture.position(), QPointF(200, 400));
    // reset in the middle of a drag returns the disc to the saved place and ends the drag without
    // any release.
    gesture.reset();
    QCOMPARE(gesture.position(), QPointF(41, 300));
    QVERIFY(!gesture.isDragging());

    // The fan closes too.
    gesture.press(QPointF(41, 300), Qt::RightButton);
    QVERIFY(gesture.isControlMode());
    gesture.reset();
    QVERIFY(!gesture.isControlMode());
}

// The GUI-less main still provides the Qt event loop that the long-press timer and
// QSignalSpy::wait need.
QTEST_GUILESS_MAIN(TestMiniPlayerGesture)
#include "tst_miniplayergesture.moc"
