/*
 * Decodes chunked bodies as a step machine fed piece by piece. takeLine gathers size, data-end and
 * trailer lines in m_line across calls, and the Data step copies chunk bytes straight into the
 * body. Each whole line moves the step on, and Done and Failed stop all reading.
 */
#include "platform/http/HttpChunkedDecoder.h"

#include "platform/HexDigit.h"

namespace {

// 15 hex digits are 60 bits, which keeps size * 16 + value inside qint64.
constexpr int kMaxSizeDigits = 15;

// The size of a chunk from its line ("1a3f;name=value"); -1 when it is none.
qint64 chunkSize(QByteArrayView line)
{
    const qsizetype extension = line.indexOf(';');
    const QByteArrayView digits = (extension < 0 ? line : line.first(extension)).trimmed();
    if (digits.isEmpty())
        return -1;
    qint64 size = 0;
    int significant = 0;
    for (const char c : digits) {
        const int value = hexDigitValue(c);
        if (value < 0)
            return -1;
        // Leading zeros do not count toward the limit: "0000001a" has two significant digits.
        if (size > 0 || value > 0)
            ++significant;
        if (significant > kMaxSizeDigits)
            return -1;
        size = size * 16 + value;
    }
    return size;
}

} // namespace

HttpChunkedDecoder::State HttpChunkedDecoder::state() const
{
    switch (m_step) {
    case Step::Done:
        return State::Done;
    case Step::Failed:
        return State::Failed;
    default:
        return State::Reading;
    }
}

bool HttpChunkedDecoder::takeLine(QByteArrayView input, qsizetype &at)
{
    const qsizetype end = input.indexOf('\n', at);
    const QByteArrayView piece = input.sliced(at, (end < 0 ? input.size() : end) - at);
    // The limit counts a carriage return but not the line feed, and it also holds for a line split
    // over many feeds.
    if (m_line.size() + piece.size() > kMaxLineSize) {
        m_step = Step::Failed;
        return false;
    }
    m_line += piece;
    if (end < 0) {
        at = input.size();
        return false;
    }
    at = end + 1;
    if (m_line.endsWith('\r'))
        m_line.chop(1);
    return true;
}

qsizetype HttpChunkedDecoder::feed(QByteArrayView input, QByteArray &body)
{
    qsizetype at = 0;
    while (at < input.size() && m_step != Step::Done && m_step != Step::Failed) {
        if (m_step == Step::Data) {
            // Copies at most what the chunk still lacks: with 10 left and 4 bytes given, all 4 go
            // to the body and the step waits for the next feed.
            const qsizetype take = qsizetype(std::min<qint64>(m_dataLeft, input.size() - at));
            body.append(input.sliced(at, take));
            at += take;
            m_dataLeft -= take;
            if (m_dataLeft == 0)
                m_step = Step::DataEnd;
            continue;
        }
        if (!takeLine(input, at))
            continue;
        switch (m_step) {
        case Step::Size: {
            const qint64 size = chunkSize(m_line);
            m_step = size < 0 ? Step::Failed : size == 0 ? Step::Trailer : Step::Data;
            m_dataLeft = size;
            break;
        }
        case Step::DataEnd:
            // The line after chunk data must be empty, so the data has to end exactly at its line
            // end.
            m_step = m_line.isEmpty() ? Step::Size : Step::Failed;
            break;
        case Step::Trailer:
            // Each trailer line counts its bytes plus one for its line feed.
            m_trailerSize += m_line.size() + 1;
            if (m_line.isEmpty())
                m_step = Step::Done;
            else if (m_trailerSize > kMaxTrailerSize)
                m_step = Step::Failed;
            break;
        default:
            break;
        }
        m_line.clear();
    }
    // After Done the loop stops just past the blank trailer line, so the bytes that follow are
    // left to the caller.
    return at;
}
