#pragma once

#include <QByteArray>
#include <QByteArrayView>

// The body of a response sent with "Transfer-Encoding: chunked", decoded as its bytes arrive in
// pieces cut anywhere. A chunk's size is hex, what follows ";" on its line (extensions) is skipped,
// and the trailer fields after the last, empty chunk are read and dropped. Lines may end in CRLF or a
// bare LF. A size line that is no hex number or needs more than 60 bits, a line longer than
// kMaxLineSize, trailers longer than kMaxTrailerSize, or chunk data not followed by its line end
// fail the body. Plain object, any thread.
class HttpChunkedDecoder
{
public:
    static constexpr qsizetype kMaxLineSize = 4096;
    static constexpr qsizetype kMaxTrailerSize = 64 * 1024;

    enum class State {
        Reading,
        Done,   // the last chunk and the trailers have arrived
        Failed, // the bytes are no chunked body
    };

    // Appends the data of the chunks in input to body and gives how many bytes of input belong to
    // the body: all of them while Reading; once Done, what follows is no part of it.
    qsizetype feed(QByteArrayView input, QByteArray &body);
    State state() const;

private:
    enum class Step { Size, Data, DataEnd, Trailer, Done, Failed };

    // Gathers the line that begins at input[at] into m_line; true once it is whole (without its
    // line end), with at past it.
    bool takeLine(QByteArrayView input, qsizetype &at);

    Step m_step = Step::Size;
    QByteArray m_line;
    qint64 m_dataLeft = 0;
    qsizetype m_trailerSize = 0;
};
