#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QPair>

// The status line and header fields of an HTTP/1.x response, read from the start of what a
// connection has received so far. Lines may end in CRLF or a bare LF; a folded field line goes
// on its field's value. A head longer than kMaxSize, or one that is no HTTP/1.x head, is malformed.
// Plain value, any thread.
struct HttpResponseHead
{
    static constexpr qsizetype kMaxSize = 64 * 1024;

    enum class Read {
        Incomplete, // the blank line that ends the head has not arrived yet
        Complete,
        Malformed,
    };

    struct Parsed
    {
        Read read = Read::Incomplete;
        // The bytes the head took, its blank line included (with Read::Complete).
        qsizetype size = 0;
    };

    int status = 0;
    // In the order sent, names as sent.
    QList<QPair<QByteArray, QByteArray>> fields;

    // Every value of the field (names compared without case) joined by ", "; empty when absent.
    QByteArray value(QByteArrayView name) const;
    bool has(QByteArrayView name) const;

    // Reads the head at the start of bytes into head (which holds it only with Read::Complete).
    static Parsed parse(QByteArrayView bytes, HttpResponseHead &head);
};
