/*
 * Tests LyricLine's timed-tag parsing, its plain-text fallback, its last-line LRC check, and the
 * identity rules of its id, equality and hash. Each slot takes rows from its matching _data
 * function. Parsed lines are reduced to (time, text) pairs, so rows state only timing and text.
 * isLrcFormat is also checked against an independent regular expression. Two further slots bound
 * the parse time on inputs built to cause heavy backtracking, and compare parallel parses with a
 * serial one.
 */
#include "support/SanitizerBuild.h"

#include "models/LyricLine.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTest>
#include <QtConcurrent>

using namespace Qt::Literals::StringLiterals;

using Timed = QList<std::pair<qint64, QString>>;

namespace {

// Keeps only time and text and drops the id and plain-text flag, so two parses of the same lyrics
// compare equal even though every line gets a fresh id.
Timed timesAndTexts(const QList<LyricLine> &lines)
{
    Timed result;
    for (const LyricLine &line : lines)
        result.append({line.timeMs(), line.text()});
    return result;
}

// Builds the pairs a plain-text parse is expected to give: each kept line is placed 5000 ms after
// the previous one, so the third line (index 2) sits at 10000 ms.
Timed plainLines(const QStringList &texts)
{
    Timed result;
    for (qsizetype i = 0; i < texts.size(); ++i)
        result.append({i * 5000, texts.at(i)});
    return result;
}

// The time pattern searched over the whole text with the engine's own reading of "\d", "." and
// "$" spelled out: what the last-line search must agree with.
bool referenceTimeSearch(const QString &text)
{
    // Built once and shared by every row. The unanchored start lets the tag sit anywhere in the
    // final line. The text class stops at any line break, and the lookahead allows at most one
    // break, CR LF counting as one, before the true end. So "A\n\n" and "A\n\r" fail.
    static const QRegularExpression reference(
        uR"(\[(\p{Nd}{1,2}):(\p{Nd}{2})(?:\.(\p{Nd}{2,3}))?\]([^\n\x{0B}\f\r\x{85}\x{2028}\x{2029}]*)(?=(?:\r\n|[\n\x{0B}\f\r\x{85}\x{2028}\x{2029}])?\z))"_s);
    return reference.match(text).hasMatch();
}

} // namespace

// Each slot ending in _data supplies rows to the slot of the same name without the suffix, and
// QTest runs that slot once per row.
class TestLyricLine : public QObject
{
    Q_OBJECT

private slots:
    void timedLinesAreReadFromTimeTags_data();
    void timedLinesAreReadFromTimeTags();
    void textWithoutUsableTimedLinesFallsBackToPlainText_data();
    void textWithoutUsableTimedLinesFallsBackToPlainText();
    void lrcFormatIsDecidedByTheLastLine_data();
    void lrcFormatIsDecidedByTheLastLine();
    void everyLineIsANewLineAndCopiesAreEqual();
    void hostileLinesFinishPromptly_data();
    void hostileLinesFinishPromptly();
    void parsesConcurrently();
};

// Fractions of two digits are hundredths and three are thousandths. Seconds are not capped at 59:
// the largest tag is 99·60000 + 99·1000 + 999 = 6039999 ms.
void TestLyricLine::timedLinesAreReadFromTimeTags_data()
{
    QTest::addColumn<QString>("lyrics");
    QTest::addColumn<Timed>("expected");

    QTest::addRow("hundredths") << u"[00:12.34]Hello"_s << Timed{{12340, u"Hello"_s}};
    QTest::addRow("thousandths") << u"[00:12.345]Hello"_s << Timed{{12345, u"Hello"_s}};
    QTest::addRow("no fraction") << u"[01:02]Hello"_s << Timed{{62000, u"Hello"_s}};
    QTest::addRow("one minute digit") << u"[1:02.03]Hello"_s << Timed{{62030, u"Hello"_s}};
    QTest::addRow("seconds past 59") << u"[00:75.00]x"_s << Timed{{75000, u"x"_s}};
    QTest::addRow("largest tag") << u"[99:99.999]x"_s << Timed{{6039999, u"x"_s}};
    // The rejected tags, in order, have one fraction digit, four fraction digits, a colon for the
    // dot, three minute digits and one second digit. Because one well-formed tag remains, the
    // input stays timed instead of falling back.
    QTest::addRow("malformed tags add nothing")
        << u"[00:12.3]a\n[00:12.3456]b\n[00:12:34]c\n[100:00.00]d\n[0:1.00]e\n[00:01.00]ok"_s
        << Timed{{1000, u"ok"_s}};
    QTest::addRow("white space around tag and text") << u"  [00:01.00]  hi  "_s << Timed{{1000, u"hi"_s}};
    QTest::addRow("ideographic and no-break spaces, tab")
        << u"\u3000[00:01.00]\u00A0\u3000你好\t"_s << Timed{{1000, u"你好"_s}};
    QTest::addRow("inner spaces stay") << u"[00:01.00]晴天  雨天"_s << Timed{{1000, u"晴天  雨天"_s}};
    QTest::addRow("text before the tag is dropped") << u"Intro [00:05.00] Hello"_s << Timed{{5000, u"Hello"_s}};
    // Equal times keep their order in the text, so the ordering must be stable.
    QTest::addRow("sorted, equal times keep text order")
        << u"[00:03.00]c\n[00:01.00]a\n[00:03.00]d\n[00:02.00]b"_s
        << Timed{{1000, u"a"_s}, {2000, u"b"_s}, {3000, u"c"_s}, {3000, u"d"_s}};
    QTest::addRow("metadata and offset change nothing")
        << u"[ti:Title]\n[ar:Someone]\n[offset:500]\n[00:01.00]A"_s << Timed{{1000, u"A"_s}};
    QTest::addRow("tag lines without text are skipped")
        << u"[00:01.00]\n[00:02.00]   \n[00:03.00]C"_s << Timed{{3000, u"C"_s}};
    QTest::addRow("CR LF line ends") << u"[00:01.00]A\r\n[00:02.00]B\r\n"_s << Timed{{1000, u"A"_s}, {2000, u"B"_s}};
    QTest::addRow("every line break cuts")
        << u"[00:01.00]A\r[00:02.00]B\u2028[00:03.00]C\u0085[00:04.00]D\u000B[00:05.00]E\u000C[00:06.00]F\u2029[00:07.00]G"_s
        << Timed{{1000, u"A"_s}, {2000, u"B"_s}, {3000, u"C"_s}, {4000, u"D"_s},
                 {5000, u"E"_s}, {6000, u"F"_s}, {7000, u"G"_s}};
    QTest::addRow("byte order mark") << u"\uFEFF[00:01.00]A\n[00:02.00]B"_s << Timed{{1000, u"A"_s}, {2000, u"B"_s}};
    QTest::addRow("repeated line, one entry per tag")
        << u"[00:12.00][00:45.00]副歌\n[00:30.00]主歌"_s
        << Timed{{12000, u"副歌"_s}, {30000, u"主歌"_s}, {45000, u"副歌"_s}};
    QTest::addRow("repeated line, tags out of order and spaced")
        << u"[00:45.00] [00:12.00]\t[01:00]  副歌 "_s
        << Timed{{12000, u"副歌"_s}, {45000, u"副歌"_s}, {60000, u"副歌"_s}};
    // Only the run of well-formed tags at the line start, with white space allowed between them,
    // gives times. The first broken tag ends the run, and everything from it on is text.
    QTest::addRow("broken second tag belongs to the text")
        << u"[00:12.00][00:12:34]Hello"_s << Timed{{12000, u"[00:12:34]Hello"_s}};
    QTest::addRow("metadata after a tag belongs to the text")
        << u"[00:01.00][ar:x] y"_s << Timed{{1000, u"[ar:x] y"_s}};
    QTest::addRow("tag further in the text is text") << u"[00:01.00]a [00:02.00] b"_s
                                                     << Timed{{1000, u"a [00:02.00] b"_s}};
    QTest::addRow("repeated tags without text") << u"[00:12.00][00:45.00]\n[00:01.00]A"_s << Timed{{1000, u"A"_s}};
    // A field made of non-ASCII decimal digits still counts as a tag but reads as 0. In [01:０２.50]
    // only the seconds are zeroed: 60000 + 0 + 500 = 60500.
    QTest::addRow("full-width digits read as 0") << u"[０１:０２.０３]x"_s << Timed{{0, u"x"_s}};
    QTest::addRow("only the non-ASCII field reads 0") << u"[01:０２.50]x"_s << Timed{{60500, u"x"_s}};
    QTest::addRow("Arabic-Indic fraction reads 0") << u"[00:01.٥٠]x"_s << Timed{{1000, u"x"_s}};
    // Each digit outside the basic plane is one surrogate pair, yet counts as a single digit. Two
    // of them make a valid minute field reading 0, giving 2000 ms, while three exceed the
    // two-digit limit.
    QTest::addRow("digits outside the basic plane count once")
        << u"[\U0001D7CE\U0001D7CF:02]x"_s << Timed{{2000, u"x"_s}};
    QTest::addRow("three such minute digits are no tag")
        << u"[\U0001D7CE\U0001D7CF\U0001D7D0:02]x\n[00:01.00]y"_s << Timed{{1000, u"y"_s}};
    QTest::addRow("lone surrogate becomes a replacement character")
        << u"[00:01.00]A"_s + QChar(0xD800) + u"B"_s << Timed{{1000, u"A\uFFFDB"_s}};
}

void TestLyricLine::timedLinesAreReadFromTimeTags()
{
    QFETCH(QString, lyrics);
    QFETCH(Timed, expected);

    const QList<LyricLine> lines = LyricLine::parse(lyrics);
    QCOMPARE(timesAndTexts(lines), expected);
    // A timed parse must mark every line as timed, not plain text.
    for (const LyricLine &line : lines)
        QVERIFY(!line.isPlainText());
}

void TestLyricLine::textWithoutUsableTimedLinesFallsBackToPlainText_data()
{
    QTest::addColumn<QString>("lyrics");
    QTest::addColumn<Timed>("expected");

    QTest::addRow("empty") << QString() << Timed{};
    QTest::addRow("only metadata and blank lines") << u"[ti:x]\n\n  \n[ar:y]\n"_s << Timed{};
    // With no tagged line that has text, nothing timed is left, so the fallback returns the line
    // verbatim with its brackets.
    QTest::addRow("lone tag comes back with its brackets") << u"[00:10.00]"_s << plainLines({u"[00:10.00]"_s});
    QTest::addRow("blank lines, spaces and metadata dropped")
        << u"First\n\n  Second  \n[ar:Someone]\nThird"_s << plainLines({u"First"_s, u"Second"_s, u"Third"_s});
    QTest::addRow("metadata words in any case") << u"[TI:Song]\n[Offset:+200]\n[LENGTH: 03:20]\nA"_s
                                                << plainLines({u"A"_s});
    QTest::addRow("metadata tag anywhere in the line") << u"intro [al:Album] outro\nA"_s << plainLines({u"A"_s});
    QTest::addRow("case folding of long s and ff ligature")
        << u"[off\u017Fet:1]\n[o\uFB00set:1]\nA"_s << plainLines({u"A"_s});
    QTest::addRow("look-alikes that are no metadata")
        << u"[ti:]\n[re:tool]\n[ti:open\n[t\u0130:x]\n[\uFF34\uFF29:x]"_s
        << plainLines({u"[ti:]"_s, u"[re:tool]"_s, u"[ti:open"_s, u"[t\u0130:x]"_s, u"[\uFF34\uFF29:x]"_s});
    QTest::addRow("closing bracket as the only content") << u"[ti:]]\nA"_s << plainLines({u"A"_s});
    QTest::addRow("malformed tags stay as text") << u"[00:12:34]a\n[00:1.00]b"_s
                                                 << plainLines({u"[00:12:34]a"_s, u"[00:1.00]b"_s});
    QTest::addRow("CR LF and tabs") << u"\ta\t\r\nb\r\n"_s << plainLines({u"a"_s, u"b"_s});
    QTest::addRow("chinese lines") << u"床前明月光\n疑是地上霜"_s << plainLines({u"床前明月光"_s, u"疑是地上霜"_s});
}

void TestLyricLine::textWithoutUsableTimedLinesFallsBackToPlainText()
{
    QFETCH(QString, lyrics);
    QFETCH(Timed, expected);

    // parse must reach the same result as parsePlainText whenever it falls back, and both must
    // flag every line as plain.
    for (const QList<LyricLine> &lines : {LyricLine::parse(lyrics), LyricLine::parsePlainText(lyrics)}) {
        QCOMPARE(timesAndTexts(lines), expected);
        for (const LyricLine &line : lines)
            QVERIFY(line.isPlainText());
    }
}

void TestLyricLine::lrcFormatIsDecidedByTheLastLine_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("lrc");

    QTest::addRow("one tagged line") << u"[00:01.00]A"_s << true;
    QTest::addRow("one final line break") << u"[00:01.00]A\n"_s << true;
    QTest::addRow("final CR LF") << u"[00:01.00]A\r\n"_s << true;
    QTest::addRow("final paragraph separator") << u"[00:01.00]A\u2029"_s << true;
    QTest::addRow("tag on the last line") << u"A\n[00:01.00]B"_s << true;
    QTest::addRow("tag without text") << u"[00:01.00]"_s << true;
    QTest::addRow("tag on an earlier line only") << u"[00:01.00]A\nB"_s << false;
    // Two breaks after the tag leave an empty last line, which the check rejects.
    QTest::addRow("two final line breaks") << u"[00:01.00]A\n\n"_s << false;
    QTest::addRow("two final CRs") << u"[00:01.00]A\r\r"_s << false;
    QTest::addRow("LF CR") << u"[00:01.00]A\n\r"_s << false;
    QTest::addRow("empty") << QString() << false;
    QTest::addRow("broken tag on the last line") << u"[00:01.00]A\n[00:1.00]B"_s << false;
    QTest::addRow("byte order mark") << u"\uFEFF[00:01.00]A"_s << true;
    QTest::addRow("full-width digits") << u"[０１:０２]A"_s << true;
}

void TestLyricLine::lrcFormatIsDecidedByTheLastLine()
{
    QFETCH(QString, text);
    QFETCH(bool, lrc);

    QCOMPARE(LyricLine::isLrcFormat(text), lrc);
    // Comparing with both the row's expectation and the reference search pins isLrcFormat to the
    // same reading of digits, line breaks and end of text.
    QCOMPARE(referenceTimeSearch(text), lrc);
}

// Equality and hashing follow the id, not the content. Two parses of the same text give unequal
// lines, while a copy equals its source and hashes the same under the same seed.
void TestLyricLine::everyLineIsANewLineAndCopiesAreEqual()
{
    const QString lyrics = u"[00:01.00]A\n[00:02.00]B"_s;
    const QList<LyricLine> first = LyricLine::parse(lyrics);
    const QList<LyricLine> second = LyricLine::parse(lyrics);
    QCOMPARE(timesAndTexts(first), timesAndTexts(second));
    for (qsizetype i = 0; i < first.size(); ++i) {
        QVERIFY(first.at(i) != second.at(i));
        QVERIFY(first.at(i).id() != second.at(i).id());
        const LyricLine copy = first.at(i);
        QVERIFY(copy == first.at(i));
        QCOMPARE(qHash(copy, 3), qHash(first.at(i), 3));
    }

    // The constructor keeps the text untrimmed, marks the line as timed, and draws a random
    // (version 4, DCE variant) id. Two lines built with the same arguments therefore differ.
    const LyricLine made(1500, u"  kept as given "_s);
    QVERIFY(!made.id().isNull());
    QCOMPARE(made.id().version(), QUuid::Random);
    QCOMPARE(made.id().variant(), QUuid::DCE);
    QCOMPARE(made.text(), u"  kept as given "_s);
    QVERIFY(!made.isPlainText());
    QVERIFY(made != LyricLine(1500, u"  kept as given "_s));
}

// Each row states the expected line count and last text length. These prove the parse finished
// correctly, not just quickly.
void TestLyricLine::hostileLinesFinishPromptly_data()
{
    QTest::addColumn<QString>("lyrics");
    QTest::addColumn<qsizetype>("lineCount");
    QTest::addColumn<qsizetype>("lastTextLength");
    QTest::addColumn<bool>("lrc");

    const QString longText = QString(1'000'000, u'啦');
    QTest::addRow("a million characters of text") << u"[00:01.00]"_s + longText << qsizetype(1) << longText.size() << true;
    // 200000 copies of "[ti:" make 800000 characters with no closing bracket, so none of it is
    // metadata and it comes back as one plain line.
    QTest::addRow("metadata openings that never close")
        << u"[ti:"_s.repeated(200'000) << qsizetype(1) << qsizetype(800'000) << false;
    QTest::addRow("tag openings that never close")
        << u"[00:0"_s.repeated(200'000) << qsizetype(1) << qsizetype(1'000'000) << false;
    QTest::addRow("fifty thousand tags on one line")
        << u"[00:01.00]"_s.repeated(50'000) + u"x"_s << qsizetype(50'000) << qsizetype(1) << true;
    // The first line has tags but only spaces, so it is skipped. The tagged last line "a" is the
    // single entry and makes the text LRC.
    QTest::addRow("tags followed by a hundred thousand characters, no text")
        << u"[00:01.00]"_s.repeated(50'000) + QString(100'000, u' ') + u"\n[00:02]a"_s << qsizetype(1) << qsizetype(1)
        << true;
    // 200 lines of 100 tags each give 20000 entries that share one time and keep their
    // 1000-character text. The untagged "end" is left out of the timed result and fails the
    // last-line check.
    QTest::addRow("many tagged lines before an untagged last line")
        << (u"[00:01.00]"_s.repeated(100) + QString(1000, u'x') + u"\n"_s).repeated(200) + u"end"_s
        << qsizetype(20'000) << qsizetype(1000) << false;
}

// A search that backtracks over the rest of the line for every opening would take minutes here
// and freeze whoever waits for the lyrics.
void TestLyricLine::hostileLinesFinishPromptly()
{
    QFETCH(QString, lyrics);
    QFETCH(qsizetype, lineCount);
    QFETCH(qsizetype, lastTextLength);
    QFETCH(bool, lrc);

    QElapsedTimer timer;
    timer.start();
    const QList<LyricLine> lines = LyricLine::parse(lyrics);
    const bool isLrc = LyricLine::isLrcFormat(lyrics);
    // The 5000 ms budget is scaled by the sanitizer slowdown factor, so instrumented builds do not
    // fail on time alone.
    QVERIFY2(timer.elapsed() < 5000 * SanitizerBuild::slowdown, qPrintable(u"took %1 ms"_s.arg(timer.elapsed())));
    QCOMPARE(lines.size(), lineCount);
    QCOMPARE(lines.constLast().text().size(), lastTextLength);
    QCOMPARE(isLrc, lrc);
}

void TestLyricLine::parsesConcurrently()
{
    QString lyrics;
    // Line i gets minutes i/60 and seconds i%60, so i = 75 gives "[01:15.50]第75行" at 75500 ms.
    for (int i = 0; i < 500; ++i)
        lyrics += u"[%1:%2.50]第%3行\n"_s.arg(i / 60, 2, 10, QChar(u'0')).arg(i % 60, 2, 10, QChar(u'0')).arg(i);
    const Timed expected = timesAndTexts(LyricLine::parse(lyrics));
    QCOMPARE(expected.size(), 500);

    // Eight copies are parsed at once on the global thread pool. Any state that parse shares
    // across threads and that changes its output would show as a mismatch with the serial result.
    const QList<Timed> results = QtConcurrent::blockingMapped(
        QList<QString>(8, lyrics), [](const QString &text) { return timesAndTexts(LyricLine::parse(text)); });
    for (const Timed &result : results)
        QCOMPARE(result, expected);
}

// Runs the tests under a QCoreApplication. The moc include supplies the meta-object code that
// Q_OBJECT needs for a class declared in a .cpp file.
QTEST_GUILESS_MAIN(TestLyricLine)
#include "tst_lyricline.moc"
