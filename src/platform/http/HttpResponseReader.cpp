/*
 * Reads one HTTP/1.x response from a connection's bytes as they arrive. While the head is
 * incomplete, feed buffers the bytes and reparses them from the start, skipping interim 1xx heads.
 * The final head fixes the body's framing in startBody, and readBody then routes later bytes by
 * that framing into keep, which counts them against the cap. Once the state leaves Head and Body,
 * feed and closed change nothing.
 */
#include "platform/http/HttpResponseReader.h"

#include <algorithm>

namespace {

// The value of Content-Length when every copy of it says the same number; nothing when absent,
// -1 when it is no number or the copies disagree.
std::optional<qint64> contentLength(const HttpResponseHead &head)
{
    // Checked apart because value() is also empty for a field with an empty value; that value
    // splits into one empty item and gives -1.
    if (!head.has("Content-Length"))
        return std::nullopt;
    std::optional<qint64> length;
    for (const QByteArray &item : head.value("Content-Length").split(',')) {
        const QByteArray digits = item.trimmed();
        // digitsOnly refuses the signs and spaces that toLongLong would accept, and ok refuses
        // numbers past qint64: "5, 5" gives 5, while "5, 6" or "+5" gives -1.
        const bool digitsOnly = !digits.isEmpty()
                                && std::all_of(digits.cbegin(), digits.cend(), [](char c) { return c >= '0' && c <= '9'; });
        bool ok = false;
        const qint64 value = digits.toLongLong(&ok);
        if (!digitsOnly || !ok || (length && *length != value))
            return -1;
        length = value;
    }
    return length;
}

bool endsInChunked(const HttpResponseHead &head)
{
    // split yields at least one item even for an empty value. Only the last coding decides, so
    // "gzip, chunked" is chunked and "chunked, gzip" is not.
    const QList<QByteArray> codings = head.value("Transfer-Encoding").split(',');
    return codings.constLast().trimmed().compare("chunked", Qt::CaseInsensitive) == 0;
}

} // namespace

HttpResponseReader::HttpResponseReader(qint64 maxBodyBytes)
    : m_maxBodyBytes(maxBodyBytes)
{
}

HttpResponseReader::State HttpResponseReader::feed(QByteArrayView bytes)
{
    if (m_state == State::Head) {
        m_headBytes += bytes;
        readHead();
    } else if (m_state == State::Body) {
        readBody(bytes);
    }
    return m_state;
}

HttpResponseReader::State HttpResponseReader::closed()
{
    if (m_state == State::Body && m_framing == Framing::UntilClose)
        m_state = State::Complete;
    else if (m_state == State::Head || m_state == State::Body)
        m_state = State::Cut;
    return m_state;
}

void HttpResponseReader::readHead()
{
    while (m_state == State::Head) {
        const HttpResponseHead::Parsed parsed = HttpResponseHead::parse(m_headBytes, m_head);
        if (parsed.read == HttpResponseHead::Read::Incomplete)
            return;
        // A 101 head is refused here instead of being skipped like the other interim heads.
        if (parsed.read == HttpResponseHead::Read::Malformed || m_head.status == 101) {
            m_state = State::Malformed;
            return;
        }
        // These bytes are copied out before the clear. After an interim head they are parsed as
        // the next head.
        const QByteArray rest = m_headBytes.sliced(parsed.size);
        m_headBytes.clear();
        if (m_head.status < 200) {
            // An interim answer (100 Continue, 103 Early Hints): the real one follows.
            m_headBytes = rest;
            continue;
        }
        startBody();
        if (m_state == State::Body)
            readBody(rest);
    }
}

void HttpResponseReader::startBody()
{
    m_state = State::Body;
    const std::optional<qint64> length = contentLength(m_head);
    // A 204 or 304 carries no body whatever its fields say, and Transfer-Encoding wins over
    // Content-Length. A Content-Length of 0 completes at once below.
    if (m_head.status == 204 || m_head.status == 304) {
        m_framing = Framing::None;
    } else if (m_head.has("Transfer-Encoding")) {
        m_framing = endsInChunked(m_head) ? Framing::Chunked : Framing::UntilClose;
    } else if (length) {
        m_framing = Framing::Length;
        m_lengthLeft = *length;
        if (*length < 0)
            m_state = State::Malformed;
        else if (m_maxBodyBytes > 0 && *length > m_maxBodyBytes)
            m_state = State::TooLarge;
    } else {
        m_framing = Framing::UntilClose;
    }
    if (m_state == State::Body && (m_framing == Framing::None || (m_framing == Framing::Length && m_lengthLeft == 0)))
        m_state = State::Complete;
}

QByteArray HttpResponseReader::takeBody()
{
    QByteArray body = m_body.size() == 1 ? m_body.constFirst() : m_body.join();
    m_body.clear();
    // m_bodySize restarts at zero, so the cap in readBody counts only the bytes kept since the
    // last take.
    m_bodySize = 0;
    return body;
}

void HttpResponseReader::keep(QByteArray piece)
{
    if (piece.isEmpty())
        return;
    m_bodySize += piece.size();
    m_body.append(std::move(piece));
}

void HttpResponseReader::readBody(QByteArrayView bytes)
{
    switch (m_framing) {
    case Framing::Length: {
        // Bytes past Content-Length are dropped: with 10 left and 25 arriving, 10 are kept and the
        // reply completes.
        const qsizetype take = qsizetype(std::min<qint64>(m_lengthLeft, bytes.size()));
        keep(bytes.first(take).toByteArray());
        m_lengthLeft -= take;
        if (m_lengthLeft == 0)
            m_state = State::Complete;
        break;
    }
    case Framing::Chunked: {
        QByteArray data;
        m_chunks.feed(bytes, data);
        keep(std::move(data));
        if (m_chunks.state() == HttpChunkedDecoder::State::Done)
            m_state = State::Complete;
        else if (m_chunks.state() == HttpChunkedDecoder::State::Failed)
            m_state = State::Malformed;
        break;
    }
    case Framing::UntilClose:
        keep(bytes.toByteArray());
        break;
    case Framing::None:
        break;
    }
    // A Content-Length body is already bounded in startBody, so this check trips for chunked and
    // until-close bodies.
    if (m_maxBodyBytes > 0 && m_bodySize > m_maxBodyBytes) {
        m_state = State::TooLarge;
        m_body.clear();
        m_bodySize = 0;
    }
}
