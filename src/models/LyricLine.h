#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <QUuid>

// One line of lyrics and the time it begins, and the LRC parser that makes them.
//
// Every line made by the constructor gets a new random id, so two lines made separately are never
// equal even with the same time and text; only copies of one line are (equality and hashing take
// the id, the time, the text and the plain-text flag).
//
// The parser is the one road from a lyrics text to lines, for every lyrics source. It is a pure
// function, safe on any thread; its patterns are compiled once per process.
//
//   parse("[00:12.34]晴天\n[00:05.00]前奏") -> 前奏 at 5000 ms, 晴天 at 12340 ms
//   parse("[00:12.00][00:45.00]副歌")      -> 副歌 at 12000 ms and again at 45000 ms
//   parse("没有时间标签的歌词")              -> the lines at 0, 5000, 10000 ms…, flagged plain text
//
// Lines are cut at every line-break character (LF, VT, FF, CR, NEL, U+2028, U+2029; CR LF gives
// an empty line between); texts are trimmed of tabs and space separators (category Zs) only.
class LyricLine
{
    Q_GADGET
    Q_PROPERTY(QUuid id READ id CONSTANT)
    Q_PROPERTY(qint64 timeMs READ timeMs CONSTANT)
    Q_PROPERTY(QString text READ text CONSTANT)
    Q_PROPERTY(bool isPlainText READ isPlainText CONSTANT)

public:
    // A line with a null id, for containers and QML; real lines come from the full constructor.
    LyricLine() = default;
    // A new line with a new random id; the text is stored as given.
    LyricLine(qint64 timeMs, QString text, bool isPlainText = false);

    // The timed lines sorted by time (equal times keep their order in the text), or, when the text
    // holds no time tag followed by text, parsePlainText() of the same text.
    //
    // A time tag is [m:ss], [m:ss.ff] or [m:ss.fff] with one or two minute digits, anywhere in the
    // line (text before it is dropped); only its first tag counts, unless more tags follow it
    // directly (white space between allowed): then the text after the last of them is shown at
    // each of their times. Digits may be any Unicode decimal digits, but a field that is not
    // written in ASCII digits counts as 0. Seconds are not limited to 59.
    static QList<LyricLine> parse(const QString &text);
    // Every non-empty line that holds no metadata tag ([ti:…], [ar:…], [al:…], [by:…],
    // [offset:…], [total:…], [length:…], any case), 5000 ms apart from 0, flagged plain text.
    static QList<LyricLine> parsePlainText(const QString &text);
    // Whether the last line of the text, one final line break set aside, carries a time tag.
    static bool isLrcFormat(const QString &text);

    const QUuid &id() const { return m_id; }
    qint64 timeMs() const { return m_timeMs; }
    const QString &text() const { return m_text; }
    bool isPlainText() const { return m_isPlainText; }

    friend bool operator==(const LyricLine &a, const LyricLine &b)
    {
        return a.m_id == b.m_id && a.m_timeMs == b.m_timeMs && a.m_text == b.m_text
            && a.m_isPlainText == b.m_isPlainText;
    }

private:
    QUuid m_id;
    qint64 m_timeMs = 0;
    QString m_text;
    bool m_isPlainText = false;
};

inline size_t qHash(const LyricLine &line, size_t seed = 0)
{
    return qHashMulti(seed, line.id(), line.timeMs(), line.text(), line.isPlainText());
}

Q_DECLARE_METATYPE(LyricLine)
