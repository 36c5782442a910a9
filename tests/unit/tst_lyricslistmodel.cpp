/*
 * Tests LyricsListModel, a list model over parsed LyricLine values that tracks which line is
 * current for a lyric time in milliseconds. One test checks that the static lineIndexAt agrees
 * with the model's currentLineIndex and currentText. Another checks that moving the time sends
 * dataChanged only for rows near the old and new current lines. A third checks that setLines keeps
 * a time set earlier and resets the list. The shared song text parses to four timed lines, the
 * second and third both at 10 s.
 */
#include "models/LyricLine.h"
#include "viewmodels/nowplaying/LyricsListModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

class TestLyricsListModel : public QObject
{
    Q_OBJECT

private slots:
    void currentLineIsTheLastStartedLine_data();
    void currentLineIsTheLastStartedLine();
    void aLineChangeNotifiesOnlyTheRowsWhoseLookChanges();
    void newLinesKeepTheTimeAndResetTheList();
};

namespace {

// 前奏 at 0 is absent on purpose: the first line starts at 5 s.
const QString song = u"[00:05.00]第一句\n[00:10.00]第二句\n[00:10.00]同时的一句\n[00:15.50]第三句\n"_s;

} // namespace

void TestLyricsListModel::currentLineIsTheLastStartedLine_data()
{
    QTest::addColumn<qint64>("lyricTimeMs");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");

    // No line has started yet, so the index stays at 0 but the current text is empty.
    QTest::addRow("before the first line: line 0, no text") << qint64(4999) << 0 << QString();
    QTest::addRow("equal to a line's time") << qint64(5000) << 0 << u"第一句"_s;
    QTest::addRow("between lines") << qint64(9999) << 0 << u"第一句"_s;
    // Two lines share 10000 ms, and the later one in list order wins: the current line is the last
    // one whose time is at or below the lyric time.
    QTest::addRow("equal times: the later one") << qint64(10000) << 2 << u"同时的一句"_s;
    QTest::addRow("after the last line") << qint64(600000) << 3 << u"第三句"_s;
    // A time below zero, as an offset can produce, behaves like any time before the first line.
    QTest::addRow("a negative time (offset below zero)") << qint64(-500) << 0 << QString();
}

void TestLyricsListModel::currentLineIsTheLastStartedLine()
{
    QFETCH(qint64, lyricTimeMs);
    QFETCH(int, index);
    QFETCH(QString, text);
    const QList<LyricLine> lines = LyricLine::parse(song);

    // The static helper and the model's own tracking must give the same index for every row.
    QCOMPARE(LyricsListModel::lineIndexAt(lines, lyricTimeMs), index);
    LyricsListModel model;
    model.setLines(lines);
    model.setLyricTimeMs(lyricTimeMs);
    QCOMPARE(model.currentLineIndex(), index);
    QCOMPARE(model.currentText(), text);
    // An empty list gives index 0 for any time.
    QCOMPARE(LyricsListModel::lineIndexAt({}, lyricTimeMs), 0);
}

void TestLyricsListModel::aLineChangeNotifiesOnlyTheRowsWhoseLookChanges()
{
    QString text;
    // Two hundred lines, one per second; for example second 100 gives the tag [01:40.00].
    for (int second = 0; second < 200; ++second)
        text += u"[%1:%2.00]第%3行\n"_s.arg(second / 60, 2, 10, QChar(u'0')).arg(second % 60, 2, 10, QChar(u'0')).arg(second);
    LyricsListModel model;
    // The tester checks the model's consistency through the reset and every dataChanged that
    // follows.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setLines(LyricLine::parse(text));
    QCOMPARE(model.rowCount(), 200);

    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy index(&model, &LyricsListModel::currentLineIndexChanged);
    model.setLyricTimeMs(100500);
    QCOMPARE(index.count(), 1);
    QCOMPARE(model.currentLineIndex(), 100);
    int notified = 0;
    // Each dataChanged covers rows topLeft to bottomRight inclusive; adding the spans counts every
    // row notified.
    for (const QList<QVariant> &arguments : changed)
        notified += arguments.at(1).toModelIndex().row() - arguments.at(0).toModelIndex().row() + 1;
    // The bound allows at most two bands of 2 * maximumDistance + 3 rows, far fewer than all 200
    // rows.
    QVERIFY2(notified <= 2 * (2 * LyricsListModel::maximumDistance + 3), qPrintable(QString::number(notified)));
    QCOMPARE(model.data(model.index(100), LyricsListModel::IsActiveRole).toBool(), true);
    // Row 98 is two rows before the current row 100.
    QCOMPARE(model.data(model.index(98), LyricsListModel::DistanceRole).toInt(), 2);
    // Distances are capped: a row 100 rows away reports maximumDistance.
    QCOMPARE(model.data(model.index(0), LyricsListModel::DistanceRole).toInt(), LyricsListModel::maximumDistance);

    // The same line again: nothing to notify.
    changed.clear();
    model.setLyricTimeMs(100900);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(index.count(), 1);
}

void TestLyricsListModel::newLinesKeepTheTimeAndResetTheList()
{
    LyricsListModel model;
    // With no lines yet, the time is still stored and the current text is empty.
    model.setLyricTimeMs(12000);
    QCOMPARE(model.currentText(), QString());
    QVERIFY(!model.hasTimedLines());

    QSignalSpy text(&model, &LyricsListModel::currentTextChanged);
    // The stored 12000 ms applies to the new lines: the last line at 10 s is current.
    model.setLines(LyricLine::parse(song));
    QCOMPARE(model.currentText(), u"同时的一句"_s);
    QCOMPARE(text.count(), 1);
    QVERIFY(model.hasTimedLines());
    // timeOfRow gives a row's start time, here 15.50 s as 15500 ms; a row past the end gives
    // nullopt.
    QCOMPARE(model.timeOfRow(3), std::optional<qint64>(15500));
    QCOMPARE(model.timeOfRow(4), std::nullopt);

    // Text without time tags still gives lines and a current text; with the kept 12000 ms, the
    // current text is the second line.
    model.setLines(LyricLine::parse(u"没有时间标签\n第二行"_s));
    QVERIFY(!model.hasTimedLines());
    QCOMPARE(model.currentText(), u"第二行"_s);
}

QTEST_GUILESS_MAIN(TestLyricsListModel)
#include "tst_lyricslistmodel.moc"
