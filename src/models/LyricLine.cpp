#include "models/LyricLine.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QVarLengthArray>

#include <algorithm>
#include <array>

using namespace Qt::Literals::StringLiterals;

// The patterns follow the semantics lyrics tools have always read LRC with: "\d" is any Unicode
// decimal digit, "." matches no line break, "$" holds at the end of the text or before one final
// line break (or CR LF). PCRE2 reads "\d", "." and "$" differently, so the patterns spell those
// out as explicit classes and look-aheads.
namespace {

// Pattern pieces are made on use, not as globals, so no static initialisation order can matter.
QString lineBreakClass()
{
    return uR"(\n\x{0B}\f\r\x{85}\x{2028}\x{2029})"_s;
}

// "[m:ss]", "[m:ss.ff]" or "[m:ss.fff]": minutes, seconds and the fraction are groups 1 to 3.
QString timeTag()
{
    return uR"(\[(\p{Nd}{1,2}):(\p{Nd}{2})(?:\.(\p{Nd}{2,3}))?\])"_s;
}
constexpr int kMinutesGroup = 1;
constexpr int kSecondsGroup = 2;
constexpr int kFractionGroup = 3;
constexpr int kTextGroup = 4;
constexpr qint64 kPlainTextSpacingMs = 5000;
// Every search runs on text that withoutLoneSurrogates() made well-formed, so the engine need not
// check it again: that check reads the whole subject on every search and would make a line of
// many tags quadratic.
constexpr QRegularExpression::MatchOptions kRepairedText = QRegularExpression::DontCheckSubjectStringMatchOption;

QRegularExpression compiled(const QString &pattern, QRegularExpression::PatternOptions options = {})
{
    QRegularExpression expression(pattern, options);
    Q_ASSERT_X(expression.isValid(), "LyricLine", qPrintable(expression.errorString()));
    expression.optimize();
    return expression;
}

// A time tag and the rest of the line (group 4). The rest is taken possessively: giving back
// characters can never make "$" hold, and this keeps a failing search linear.
const QRegularExpression &timeRegex()
{
    static const QRegularExpression expression = compiled(
        timeTag() + u"([^"_s + lineBreakClass() + u"]*+)(?=(?:\\r\\n|["_s + lineBreakClass() + u"])?\\z)"_s);
    return expression;
}

// A further time tag right where the previous one ended, white space allowed before it.
const QRegularExpression &followingTimeTagRegex()
{
    static const QRegularExpression expression = compiled(u"[\\t\\p{Zs}]*+"_s + timeTag());
    return expression;
}

// The opening of a metadata tag such as "[ti:" or "[OFFSET:". Case-insensitive as the lyrics
// tools read it, which also folds the ligature "ﬀ" in "offset" to "ff".
const QRegularExpression &metadataTagOpeningRegex()
{
    static const QRegularExpression expression = compiled(
        uR"(\[(?:ti|ar|al|by|o(?:ff|\x{FB00})set|total|length):)"_s, QRegularExpression::CaseInsensitiveOption);
    return expression;
}

bool isLineBreak(QChar c)
{
    switch (c.unicode()) {
    case 0x000A:
    case 0x000B:
    case 0x000C:
    case 0x000D:
    case 0x0085:
    case 0x2028:
    case 0x2029:
        return true;
    default:
        return false;
    }
}

// Tabs and space separators only: line breaks and other controls are not white space here.
bool isWhitespace(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

QStringView trimmed(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isWhitespace(text[begin]))
        ++begin;
    while (end > begin && isWhitespace(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

// Every line-break character cuts on its own, so CR LF leaves an empty line between.
QList<QStringView> splitLines(QStringView text)
{
    QList<QStringView> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (isLineBreak(text[i])) {
            lines.append(text.sliced(start, i - start));
            start = i + 1;
        }
    }
    lines.append(text.sliced(start));
    return lines;
}

// The regular-expression engine refuses text with a lone surrogate as a whole; such a code unit
// cannot stand for a character anyway, so it becomes U+FFFD as a decoder would make it.
QString withoutLoneSurrogates(const QString &text)
{
    QString repaired;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        if (c.isSurrogate()) {
            if (repaired.isNull())
                repaired = text;
            repaired[i] = QChar::ReplacementCharacter;
        }
    }
    return repaired.isNull() ? text : repaired;
}

// A field written in ASCII digits; anything else (full-width digits included) counts as 0.
qint64 asciiNumber(QStringView digits)
{
    qint64 value = 0;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return 0;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

qint64 timeOfTag(const QRegularExpressionMatch &tag)
{
    const qint64 minutes = asciiNumber(tag.capturedView(kMinutesGroup));
    const qint64 seconds = asciiNumber(tag.capturedView(kSecondsGroup));
    qint64 fraction = 0;
    if (tag.capturedStart(kFractionGroup) >= 0) {
        // Two digits are hundredths and three thousandths: pad to three on the right.
        const QStringView digits = tag.capturedView(kFractionGroup);
        fraction = asciiNumber(digits) * (digits.size() == 2 ? 10 : 1);
    }
    return minutes * 60 * 1000 + seconds * 1000 + fraction;
}

// Whether "[ti:", "[ar:" … opens a tag that closes later on the line with something in between:
// what searching the line for \[(ti|ar|al|by|offset|total|length):.+] finds, but in one pass
// even for a line full of openings that never close.
bool holdsMetadataTag(QStringView line)
{
    const QRegularExpressionMatch opening =
        metadataTagOpeningRegex().match(line, 0, QRegularExpression::NormalMatch, kRepairedText);
    return opening.hasMatch() && line.indexOf(u']', opening.capturedEnd() + 1) >= 0;
}

// A version 4 UUID from the process's seeded generator. QUuid::createUuid() asks the kernel for
// every id, which made the ids cost more than parsing the lines; these ids only tell rows apart.
QUuid randomUuid()
{
    std::array<quint32, 4> words;
    QRandomGenerator::global()->fillRange(words.data(), words.size());
    QByteArray bytes(reinterpret_cast<const char *>(words.data()), sizeof(words));
    bytes[6] = char((bytes[6] & 0x0F) | 0x40);
    bytes[8] = char((bytes[8] & 0x3F) | 0x80);
    return QUuid::fromRfc4122(bytes);
}

} // namespace

LyricLine::LyricLine(qint64 timeMs, QString text, bool isPlainText)
    : m_id(randomUuid())
    , m_timeMs(timeMs)
    , m_text(std::move(text))
    , m_isPlainText(isPlainText)
{
}

QList<LyricLine> LyricLine::parse(const QString &text)
{
    const QString subject = withoutLoneSurrogates(text);
    QList<LyricLine> lines;
    for (const QStringView line : splitLines(subject)) {
        const QRegularExpressionMatch first = timeRegex().match(line, 0, QRegularExpression::NormalMatch, kRepairedText);
        if (!first.hasMatch())
            continue;
        QVarLengthArray<qint64, 4> times{timeOfTag(first)};
        qsizetype textStart = first.capturedStart(kTextGroup);
        for (;;) {
            const QRegularExpressionMatch next = followingTimeTagRegex().match(
                line, textStart, QRegularExpression::NormalMatch,
                kRepairedText | QRegularExpression::AnchorAtOffsetMatchOption);
            if (!next.hasMatch())
                break;
            times.append(timeOfTag(next));
            textStart = next.capturedEnd();
        }
        const QStringView lyric = trimmed(line.sliced(textStart));
        if (lyric.isEmpty())
            continue;
        const QString lyricText = lyric.toString();
        for (const qint64 timeMs : std::as_const(times))
            lines.append(LyricLine(timeMs, lyricText));
    }
    if (lines.isEmpty())
        return parsePlainText(text);
    std::stable_sort(lines.begin(), lines.end(),
                     [](const LyricLine &a, const LyricLine &b) { return a.timeMs() < b.timeMs(); });
    return lines;
}

QList<LyricLine> LyricLine::parsePlainText(const QString &text)
{
    const QString subject = withoutLoneSurrogates(text);
    QList<LyricLine> lines;
    for (const QStringView line : splitLines(subject)) {
        const QStringView lyric = trimmed(line);
        if (lyric.isEmpty() || holdsMetadataTag(lyric))
            continue;
        lines.append(LyricLine(lines.size() * kPlainTextSpacingMs, lyric.toString(), true));
    }
    return lines;
}

bool LyricLine::isLrcFormat(const QString &text)
{
    // Neither the tag nor "." crosses a line break, and "$" holds only at the end or before one
    // final break: only the last line can match, so only the last line is searched.
    const QString subject = withoutLoneSurrogates(text);
    QStringView rest = subject;
    if (rest.endsWith(u"\r\n"))
        rest.chop(2);
    else if (!rest.isEmpty() && isLineBreak(rest.back()))
        rest.chop(1);
    qsizetype lastLineStart = rest.size();
    while (lastLineStart > 0 && !isLineBreak(rest[lastLineStart - 1]))
        --lastLineStart;
    return timeRegex()
        .match(rest.sliced(lastLineStart), 0, QRegularExpression::NormalMatch, kRepairedText)
        .hasMatch();
}
