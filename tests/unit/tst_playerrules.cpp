/*
 * Drives the player's decision rules through Qt Test data tables: play-mode parsing and cycling,
 * queue index moves, end-of-track actions, the previous-button restart threshold, seek clamping
 * and end detection, interruption handling and the simulated level meter. Each _data slot declares
 * columns and adds rows, and the slot of the same name reads one row with QFETCH and checks the
 * rule against it. Randomness and noise are injected as lambdas, so shuffle draws and meter levels
 * are fixed values the tables can predict. Each test builds its own navigator, simulator or rule,
 * so no state passes between rows.
 */
#include "services/player/AudioLevelSimulator.h"
#include "services/player/InterruptionRule.h"
#include "services/player/PlayMode.h"
#include "services/player/QueueNavigator.h"
#include "services/player/SeekRule.h"

#include <QTest>

#include <cmath>
#include <limits>

using Action = QueueNavigator::TrackEndAction;

// Qt Test runs each private slot as a test function, and a slot with a matching _data slot runs
// once per row that _data added.
class PlayerRulesTest : public QObject
{
    Q_OBJECT

private slots:
    void playModeRawValues_data();
    void playModeRawValues();
    void playModeCycle();
    void indexRules_data();
    void indexRules();
    void trackEndRule_data();
    void trackEndRule();
    void previousRestartsAfterThreeSeconds_data();
    void previousRestartsAfterThreeSeconds();
    void seekClamping_data();
    void seekClamping();
    void seekLandingAtTheEnd_data();
    void seekLandingAtTheEnd();
    void interruptionEnd_data();
    void interruptionEnd();
    void levelsStayInRangeAndBeatCarriesOn();
    void levelsAtFixedInputs_data();
    void levelsAtFixedInputs();
};

// Only exact spellings parse: a capitalised variant and the empty string both give no value, and
// their mode column is filler that playModeRawValues never reads.
void PlayerRulesTest::playModeRawValues_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<PlayMode>("mode");
    QTest::addRow("sequential") << "sequential" << true << PlayMode::Sequential;
    QTest::addRow("repeatOne") << "repeatOne" << true << PlayMode::RepeatOne;
    QTest::addRow("other letter case") << "RepeatOne" << false << PlayMode::Sequential;
    QTest::addRow("empty") << "" << false << PlayMode::Sequential;
}

void PlayerRulesTest::playModeRawValues()
{
    QFETCH(QString, raw);
    QFETCH(bool, valid);
    QFETCH(PlayMode, mode);
    const std::optional<PlayMode> parsed = PlayModes::fromRawValue(raw);
    QCOMPARE(parsed.has_value(), valid);
    // Only valid rows check the round trip: the raw text of the parsed mode must equal the input.
    if (valid) {
        QCOMPARE(*parsed, mode);
        QCOMPARE(PlayModes::rawValue(mode), raw);
    }
}

// allCases lists one order, while toggled walks another: starting from Sequential, four toggles
// visit the modes whose icons are list.number, repeat, shuffle and repeat.1, then return to
// Sequential, as the final mode check and the label order both require.
void PlayerRulesTest::playModeCycle()
{
    QCOMPARE(PlayModes::allCases(),
             (QList<PlayMode>{PlayMode::Sequential, PlayMode::Shuffle, PlayMode::RepeatOne, PlayMode::RepeatAll}));
    QStringList labels;
    PlayMode mode = PlayMode::Sequential;
    for (int i = 0; i < 4; ++i) {
        // Each label joins the mode's description and icon name with a slash, so one comparison
        // checks both.
        labels << PlayModes::description(mode) + QLatin1Char('/') + PlayModes::icon(mode);
        mode = PlayModes::toggled(mode);
    }
    QCOMPARE(mode, PlayMode::Sequential);
    QCOMPARE(labels, (QStringList{"顺序播放/list.number", "列表循环/repeat", "随机播放/shuffle", "单曲循环/repeat.1"}));
}

void PlayerRulesTest::indexRules_data()
{
    QTest::addColumn<PlayMode>("mode");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("next");
    QTest::addColumn<int>("previous");

    // Shuffle draws from the injected source, which answers count - 2 here.
    QTest::addRow("sequential in the middle") << PlayMode::Sequential << 2 << 5 << 3 << 1;
    // Sequential and RepeatAll wrap: from the last of 5 entries next is 0, and from index 0
    // previous is count - 1 = 4.
    QTest::addRow("sequential wraps at both ends") << PlayMode::Sequential << 4 << 5 << 0 << 3;
    QTest::addRow("sequential before the first") << PlayMode::Sequential << 0 << 5 << 1 << 4;
    QTest::addRow("repeatAll wraps") << PlayMode::RepeatAll << 4 << 5 << 0 << 3;
    QTest::addRow("repeatOne stays") << PlayMode::RepeatOne << 3 << 5 << 3 << 3;
    QTest::addRow("repeatOne keeps an index out of range") << PlayMode::RepeatOne << 7 << 5 << 7 << 7;
    // An out-of-range current index wraps only forward: next is (7 + 1) mod 5 = 3, while previous
    // is just 7 - 1 = 6.
    QTest::addRow("sequential wraps an index out of range") << PlayMode::Sequential << 7 << 5 << 3 << 6;
    // Shuffle returns the draw in both directions, so count 5 gives 5 - 2 = 3 even though current
    // is 1.
    QTest::addRow("shuffle draws") << PlayMode::Shuffle << 1 << 5 << 3 << 3;
    QTest::addRow("one entry, sequential") << PlayMode::Sequential << 0 << 1 << 0 << 0;
    // With one entry, shuffle still draws and the answer 1 - 2 = -1 is expected unchanged, while
    // sequential stays on index 0.
    QTest::addRow("one entry, shuffle") << PlayMode::Shuffle << 0 << 1 << -1 << -1;
}

void PlayerRulesTest::indexRules()
{
    QFETCH(PlayMode, mode);
    QFETCH(int, current);
    QFETCH(int, count);
    QFETCH(int, next);
    QFETCH(int, previous);
    QList<int> draws;
    // The injected source logs every argument it receives, so the test can tell whether the
    // navigator asked for a random index at all.
    const QueueNavigator navigator([&draws](int n) {
        draws << n;
        return n - 2;
    });
    QCOMPARE(navigator.nextIndex(mode, current, count), next);
    QCOMPARE(navigator.previousIndex(mode, current, count), previous);
    // Non-shuffle modes must answer without drawing, and Shuffle must draw at least once.
    QCOMPARE(draws.isEmpty(), mode != PlayMode::Shuffle);
}

void PlayerRulesTest::trackEndRule_data()
{
    QTest::addColumn<PlayMode>("mode");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("count");
    QTest::addColumn<Action>("action");

    // Rows are generated per mode and named by its raw value. The expectations encode the rule:
    // RepeatOne replays in every row, Sequential stops at the last entry, and Shuffle and
    // RepeatAll play on even from the last.
    for (PlayMode mode : PlayModes::allCases()) {
        const QByteArray name = PlayModes::rawValue(mode).toUtf8();
        const Action atLast = mode == PlayMode::Sequential ? Action::Stop
            : mode == PlayMode::RepeatOne                  ? Action::ReplayCurrent
                                                           : Action::PlayNext;
        const Action inMiddle = mode == PlayMode::RepeatOne ? Action::ReplayCurrent : Action::PlayNext;
        QTest::addRow("%s, middle of the queue", name.constData()) << mode << 1 << 4 << inMiddle;
        QTest::addRow("%s, last entry", name.constData()) << mode << 3 << 4 << atLast;
        // An empty queue (current 0, count 0) is expected to act like the last entry.
        QTest::addRow("%s, both queues empty", name.constData()) << mode << 0 << 0 << atLast;
    }
}

void PlayerRulesTest::trackEndRule()
{
    QFETCH(PlayMode, mode);
    QFETCH(int, current);
    QFETCH(int, count);
    QFETCH(Action, action);
    QCOMPARE(QueueNavigator::trackEndAction(mode, current, count), action);
}

// The threshold is strict: exactly 3.0 seconds still goes to the previous track, and only a time
// above it restarts the current one.
void PlayerRulesTest::previousRestartsAfterThreeSeconds_data()
{
    QTest::addColumn<double>("time");
    QTest::addColumn<bool>("restarts");
    QTest::addRow("at the start") << 0.0 << false;
    QTest::addRow("exactly three seconds") << 3.0 << false;
    QTest::addRow("just past three seconds") << 3.01 << true;
}

void PlayerRulesTest::previousRestartsAfterThreeSeconds()
{
    QFETCH(double, time);
    QFETCH(bool, restarts);
    QCOMPARE(QueueNavigator::previousRestartsTrack(time), restarts);
}

// Targets clamp to [0, bound]. A bound of 0 forces 0, NaN falls to 0 and positive infinity to the
// bound.
void PlayerRulesTest::seekClamping_data()
{
    QTest::addColumn<double>("requested");
    QTest::addColumn<double>("bound");
    QTest::addColumn<double>("target");
    QTest::addRow("inside") << 12.5 << 200.0 << 12.5;
    QTest::addRow("negative") << -4.0 << 200.0 << 0.0;
    QTest::addRow("past the end") << 250.0 << 200.0 << 200.0;
    QTest::addRow("length unknown") << 30.0 << 0.0 << 0.0;
    QTest::addRow("not a number") << std::numeric_limits<double>::quiet_NaN() << 200.0 << 0.0;
    QTest::addRow("infinite") << std::numeric_limits<double>::infinity() << 200.0 << 200.0;
}

void PlayerRulesTest::seekClamping()
{
    QFETCH(double, requested);
    QFETCH(double, bound);
    QFETCH(double, target);
    QCOMPARE(SeekRule::clampedTarget(requested, bound), target);
}

void PlayerRulesTest::seekLandingAtTheEnd_data()
{
    QTest::addColumn<double>("position");
    QTest::addColumn<double>("duration");
    QTest::addColumn<bool>("atEnd");
    QTest::addRow("a quarter second before the end") << 179.75 << 180.0 << true;
    QTest::addRow("a little more before the end") << 179.7 << 180.0 << false;
    QTest::addRow("at the end") << 180.0 << 180.0 << true;
    QTest::addRow("length unknown") << 0.0 << 0.0 << false;
    QTest::addRow("length infinite") << 10.0 << std::numeric_limits<double>::infinity() << false;
}

void PlayerRulesTest::seekLandingAtTheEnd()
{
    QFETCH(double, position);
    QFETCH(double, duration);
    QFETCH(bool, atEnd);
    QCOMPARE(SeekRule::landedAtEnd(position, duration), atEnd);
}

// Feeds the simulator alternating extreme noise for 500 ticks of 0.08 s of media time, and
// requires every frame to have seven bars inside [0.15, 1.0].
void PlayerRulesTest::levelsStayInRangeAndBeatCarriesOn()
{
    // The noise at both of its extremes.
    bool high = false;
    // The lambda flips high before testing it, so the draws go +0.12, -0.12, +0.12 and so on.
    AudioLevelSimulator simulator([&high] { return (high = !high) ? 0.12 : -0.12; });
    for (int tick = 0; tick < 500; ++tick) {
        const QList<double> levels = simulator.nextLevels(tick * 0.08);
        QCOMPARE(levels.size(), 7);
        for (double level : levels)
            QVERIFY2(level >= 0.15 && level <= 1.0, qPrintable(QString::number(level)));
    }
    // After 500 calls the beat phase must be 500 × 0.06 = 30; the 1e-9 tolerance absorbs
    // accumulated rounding.
    QVERIFY(std::abs(simulator.beatPhase() - 500 * 0.06) < 1e-9);
    // The idle frames are fixed: seven bars at 0.1 when stopped and 0.3 initially, the first below
    // the 0.15 floor of live frames.
    QCOMPARE(AudioLevelSimulator::stoppedLevels(), QList<double>(7, 0.1));
    QCOMPARE(AudioLevelSimulator::initialLevels(), QList<double>(7, 0.3));
}

// Bars of exactly 1.0 or 0.15 in these rows are the levels held at the clamp limits checked in the
// range test.
void PlayerRulesTest::levelsAtFixedInputs_data()
{
    QTest::addColumn<double>("mediaTime");
    QTest::addColumn<int>("tick"); // the tick whose levels are checked, the first being 1
    QTest::addColumn<double>("noise");
    QTest::addColumn<QList<double>>("levels");
    // Worked out by hand from the waves, accents and clamp of the level rule.
    QTest::addRow("start: both accents, clamped at the top")
        << 0.0 << 1 << 0.0 << QList<double>{1.0, 1.0, 0.983584, 1.0, 0.975344, 1.0, 1.0};
    QTest::addRow("no accent, one bar clamped at the bottom")
        << 1.3 << 1 << 0.0 << QList<double>{0.713317, 0.15, 0.839554, 0.269116, 0.585913, 0.444601, 0.625010};
    QTest::addRow("fifth tick, lowest noise")
        << 2.6 << 5 << -0.12 << QList<double>{0.15, 0.495621, 0.517831, 0.915086, 0.460618, 0.526514, 0.211465};
    QTest::addRow("fortieth tick, highest noise")
        << 7.9 << 40 << 0.12 << QList<double>{1.0, 0.166916, 0.174017, 0.611703, 0.15, 0.267699, 0.971594};
}

void PlayerRulesTest::levelsAtFixedInputs()
{
    QFETCH(double, mediaTime);
    QFETCH(int, tick);
    QFETCH(double, noise);
    QFETCH(QList<double>, levels);
    // Constant noise and an unchanged media time isolate the call count: the loop calls nextLevels
    // tick times and keeps only the last frame, so earlier calls matter only through the state
    // they leave, such as the beat phase.
    AudioLevelSimulator simulator([noise] { return noise; });
    QList<double> got;
    for (int n = 0; n < tick; ++n)
        got = simulator.nextLevels(mediaTime);
    QCOMPARE(got.size(), levels.size());
    // Compared bar by bar with a 1e-6 tolerance because the expected values are rounded to six
    // decimals; the failure message names the bar and its actual level.
    for (int i = 0; i < levels.size(); ++i)
        QVERIFY2(std::abs(got[i] - levels[i]) < 1e-6, qPrintable(QStringLiteral("bar %1: %2").arg(i).arg(got[i])));
}

// An interruption resumes only when its latest beginning found playback on and the end allows
// resuming; every other combination, including an end with no beginning, defers to the player.
void PlayerRulesTest::interruptionEnd_data()
{
    // Whether playback was on at each beginning, in order.
    QTest::addColumn<QList<bool>>("beginnings");
    QTest::addColumn<bool>("shouldResume");
    QTest::addColumn<InterruptionRule::EndAction>("action");
    using End = InterruptionRule::EndAction;
    QTest::addRow("began while playing, may resume") << QList{true} << true << End::Resume;
    QTest::addRow("began while playing, may not resume") << QList{true} << false << End::FollowPlayer;
    QTest::addRow("began while paused, may resume") << QList{false} << true << End::FollowPlayer;
    // A later beginning overrides an earlier one: the latest found playback paused, so there is no
    // resume although the first found it playing.
    QTest::addRow("second beginning found it paused") << QList{true, false} << true << End::FollowPlayer;
    QTest::addRow("no beginning") << QList<bool>{} << true << End::FollowPlayer;
}

void PlayerRulesTest::interruptionEnd()
{
    QFETCH(QList<bool>, beginnings);
    QFETCH(bool, shouldResume);
    QFETCH(InterruptionRule::EndAction, action);
    // A fresh rule per row, so no earlier row's beginnings leak in.
    InterruptionRule rule;
    for (bool playing : beginnings)
        rule.began(playing);
    QCOMPARE(rule.ended(shouldResume), action);
    // The end forgot the beginning: a second end resumes nothing.
    QCOMPARE(rule.ended(true), InterruptionRule::EndAction::FollowPlayer);
}

// Builds main around a QCoreApplication rather than a GUI application.
QTEST_GUILESS_MAIN(PlayerRulesTest)
#include "tst_playerrules.moc"
