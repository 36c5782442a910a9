#pragma once

#include "platform/http/HttpChunkedDecoder.h"
#include "platform/http/HttpResponseHead.h"

#include <QByteArray>
#include <QByteArrayList>

#include <optional>

// One HTTP/1.1 response as it arrives on a connection that closes after it: interim (1xx) heads
// skipped, the head, then the body framed by chunked transfer coding, by Content-Length, or by the
// end of the connection; never more than maxBodyBytes of the body are kept. A Content-Length
// above the limit makes the reply too large at once. Plain object, any thread.
class HttpResponseReader
{
public:
    enum class State {
        Head,
        Body,
        Complete,
        Malformed, // no HTTP/1.x response, or a body whose framing is broken
        TooLarge,
        Cut,       // the connection ended before the response did
    };

    explicit HttpResponseReader(qint64 maxBodyBytes);

    State feed(QByteArrayView bytes);
    // The connection ended: a body read to the end of the connection is complete now.
    State closed();

    State state() const { return m_state; }
    const HttpResponseHead &head() const { return m_head; }
    QByteArray takeBody();

private:
    enum class Framing { None, Length, Chunked, UntilClose };

    void readHead();
    void startBody();
    void readBody(QByteArrayView bytes);
    void keep(QByteArray piece);

    qint64 m_maxBodyBytes;
    State m_state = State::Head;
    QByteArray m_headBytes;
    HttpResponseHead m_head;
    Framing m_framing = Framing::None;
    qint64 m_lengthLeft = 0;
    HttpChunkedDecoder m_chunks;
    // The body in the pieces it arrived in: a body that grows by reallocation holds up to twice
    // its size for a moment, and a body that will pass the cap is never joined.
    QByteArrayList m_body;
    qint64 m_bodySize = 0;
};
