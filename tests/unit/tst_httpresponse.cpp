/*
 * Feeds an HTTP/1.1 chunked-body decoder and a whole-response reader with responses cut into
 * arbitrary pieces, then checks the final state, the status and the decoded body. Each data row
 * lists the reads in order; the test functions feed them one by one, optionally signal the end of
 * the connection, then compare. Both parsers take input incrementally, so every case must give the
 * same result however the bytes are split; everyByte pushes this to one byte per read.
 */
#include "platform/http/HttpChunkedDecoder.h"
#include "platform/http/HttpResponseReader.h"

#include <QTest>

using State = HttpResponseReader::State;
using ChunkState = HttpChunkedDecoder::State;

// Registered so the two enums can serve as QTest data columns.
Q_DECLARE_METATYPE(ChunkState)
Q_DECLARE_METATYPE(State)

namespace {

QByteArrayList everyByte(const QByteArray &bytes)
{
    QByteArrayList pieces;
    // One piece per byte, so every possible split point is crossed.
    for (const char c : bytes)
        pieces.append(QByteArray(1, c));
    return pieces;
}

} // namespace

// The pieces of the response an HTTP/1.1 client reads off its connection, as a server or the
// network cuts them.
class TestHttpResponseReading : public QObject
{
    Q_OBJECT

private slots:
    void chunkedBody_data();
    void chunkedBody();
    void response_data();
    void response();
    void headFieldsAsSent();
};

void TestHttpResponseReading::chunkedBody_data()
{
    QTest::addColumn<QByteArrayList>("pieces");
    QTest::addColumn<ChunkState>("state");
    QTest::addColumn<QByteArray>("body");
    // Bytes of the input that follow the body and are left to the caller.
    QTest::addColumn<int>("unused");

    const QByteArray alphabet = "abcdefghijklmnopqrstuvwxyz";
    // Hex 1a is 26, the alphabet's length; a 3-byte chunk and the last chunk follow.
    const QByteArray twoChunks = "1a\r\n" + alphabet + "\r\n3\r\nxyz\r\n0\r\n\r\n";
    QTest::addRow("one chunk") << QByteArrayList{"5\r\nhello\r\n0\r\n\r\n"} << ChunkState::Done << QByteArray("hello") << 0;
    // The size digits, the CRLF after them and the data are each split between reads.
    QTest::addRow("size split across reads")
        << QByteArrayList{"1", "a\r", "\n" + alphabet.left(10), alphabet.mid(10) + "\r", "\n0\r\n", "\r\n"}
        << ChunkState::Done << alphabet << 0;
    QTest::addRow("every byte a read of its own") << everyByte(twoChunks) << ChunkState::Done << alphabet + "xyz" << 0;
    // 000A reads as ten, and 00 as the last chunk.
    QTest::addRow("upper-case hex, leading zeros")
        << QByteArrayList{"000A\r\n0123456789\r\n00\r\n\r\n"} << ChunkState::Done << QByteArray("0123456789") << 0;
    // Everything after the size up to the end of the line is skipped, including a semicolon inside
    // quotes.
    QTest::addRow("extensions skipped")
        << QByteArrayList{"5 ;name=\"v;x\"\r\nhello\r\n0;last\r\n\r\n"} << ChunkState::Done << QByteArray("hello") << 0;
    QTest::addRow("trailers dropped")
        << QByteArrayList{"3\r\nabc\r\n0\r\nExpires: never\r\n", "X-Checksum: 1\r\n\r\n"} << ChunkState::Done
        << QByteArray("abc") << 0;
    QTest::addRow("bare line feeds") << QByteArrayList{"3\nabc\n0\n\n"} << ChunkState::Done << QByteArray("abc") << 0;
    // The twelve bytes of the next status line are not consumed; feed's return value leaves them
    // to the caller.
    QTest::addRow("what follows the body is left")
        << QByteArrayList{"3\r\nabc\r\n0\r\n\r\nHTTP/1.1 200"} << ChunkState::Done << QByteArray("abc") << 12;
    // Data of an unfinished chunk is delivered as it arrives, so "de" is already in the body.
    QTest::addRow("no last chunk yet") << QByteArrayList{"3\r\nabc\r\n", "2\r\nde"} << ChunkState::Reading
                                       << QByteArray("abcde") << 0;
    QTest::addRow("trailer not ended yet") << QByteArrayList{"3\r\nabc\r\n0\r\nExpires: never\r\n"}
                                           << ChunkState::Reading << QByteArray("abc") << 0;
    QTest::addRow("size is no hex") << QByteArrayList{"zz\r\nhello\r\n"} << ChunkState::Failed << QByteArray() << 0;
    // A bad digit after a valid one fails the whole line rather than reading the size as 1.
    QTest::addRow("hex after a bad digit") << QByteArrayList{"1g\r\na\r\n"} << ChunkState::Failed << QByteArray() << 0;
    QTest::addRow("negative size") << QByteArrayList{"-5\r\nhello\r\n"} << ChunkState::Failed << QByteArray() << 0;
    QTest::addRow("empty size line") << QByteArrayList{"\r\nhello\r\n"} << ChunkState::Failed << QByteArray() << 0;
    // Sixteen hex digits give 2^60, which is refused.
    QTest::addRow("size beyond 60 bits") << QByteArrayList{"1000000000000000\r\n"} << ChunkState::Failed
                                         << QByteArray() << 0;
    // A 'd' where the CRLF after three bytes belongs fails the decoder, after "abc" has already
    // been output.
    QTest::addRow("data longer than its size") << QByteArrayList{"3\r\nabcd\r\n0\r\n\r\n"} << ChunkState::Failed
                                               << QByteArray("abc") << 0;
    // A size line longer than kMaxLineSize fails even before any line end arrives.
    QTest::addRow("endless size line") << QByteArrayList{"5;", QByteArray(HttpChunkedDecoder::kMaxLineSize, 'x')}
                                       << ChunkState::Failed << QByteArray() << 0;
    QByteArray trailers = "0\r\n";
    // Each filler line is 112 bytes, and lines are added until the trailer exceeds twice
    // kMaxTrailerSize.
    while (trailers.size() <= 2 * HttpChunkedDecoder::kMaxTrailerSize)
        trailers += "X-Filler: " + QByteArray(100, 'y') + "\r\n";
    QTest::addRow("endless trailers") << QByteArrayList{trailers} << ChunkState::Failed << QByteArray() << 0;
}

void TestHttpResponseReading::chunkedBody()
{
    QFETCH(QByteArrayList, pieces);
    QFETCH(ChunkState, state);
    QFETCH(QByteArray, body);
    QFETCH(int, unused);
    HttpChunkedDecoder decoder;
    QByteArray decoded;
    qsizetype left = 0;
    for (const QByteArray &piece : pieces) {
        // feed appends decoded data to decoded and returns how many of the piece's bytes it
        // consumed.
        const qsizetype used = decoder.feed(piece, decoded);
        QVERIFY(used >= 0 && used <= piece.size());
        left += piece.size() - used;
    }
    QCOMPARE(decoder.state(), state);
    QCOMPARE(decoded, body);
    // The unconsumed count is compared only when the decoder has not failed.
    if (state != ChunkState::Failed)
        QCOMPARE(left, unused);
}

void TestHttpResponseReading::response_data()
{
    QTest::addColumn<QByteArrayList>("pieces");
    QTest::addColumn<bool>("closed"); // the connection ends after the pieces
    QTest::addColumn<State>("state");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");

    const QByteArray listing = "<D:multistatus/>";
    // The Content-Length of 16 is the length of listing.
    const QByteArray lengthHead = "HTTP/1.1 207 Multi-Status\r\nContent-Length: 16\r\n\r\n";
    QTest::addRow("Content-Length") << QByteArrayList{lengthHead + listing} << false << State::Complete << 207 << listing;
    QTest::addRow("head and body split anywhere") << everyByte(lengthHead + listing) << false << State::Complete << 207
                                                  << listing;
    // Hex 10 is 16, the listing's length.
    QTest::addRow("chunked") << QByteArrayList{"HTTP/1.1 207 Multi-Status\r\nTransfer-Encoding: chunked\r\n\r\n",
                                               "10\r\n" + listing + "\r\n0\r\n\r\n"}
                             << false << State::Complete << 207 << listing;
    // A Transfer-Encoding list ending in chunked, in any letter case, decides the framing, and the
    // Content-Length of 3 is ignored.
    QTest::addRow("chunked wins over Content-Length")
        << QByteArrayList{"HTTP/1.1 207 OK\r\nContent-Length: 3\r\nTransfer-Encoding: gzip, Chunked\r\n\r\n"
                          "10\r\n" + listing + "\r\n0\r\n\r\n"}
        << false << State::Complete << 207 << listing;
    // With neither a length nor chunked framing, the body runs until closed() is called.
    QTest::addRow("until the connection ends") << QByteArrayList{"HTTP/1.0 200 OK\r\n\r\n", listing} << true
                                               << State::Complete << 200 << listing;
    // Lines may end in a bare line feed, and a line that starts with a space continues the
    // previous field.
    QTest::addRow("bare line feeds, folded field")
        << QByteArrayList{"HTTP/1.1 207 Multi-Status\nX-Long: a\n b\nContent-Length: 16\n\n" + listing} << false
        << State::Complete << 207 << listing;
    // The 100 and 103 heads are skipped, and the 207 after them is the response that is read.
    QTest::addRow("interim answers skipped")
        << QByteArrayList{"HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 103 Early Hints\r\nLink: </a>\r\n\r\n" + lengthHead + listing}
        << false << State::Complete << 207 << listing;
    // A 204 completes at the end of its head, with no body and no close needed.
    QTest::addRow("204 has no body") << QByteArrayList{"HTTP/1.1 204 No Content\r\n\r\n"} << false << State::Complete
                                     << 204 << QByteArray();
    // Before the body is whole, the status is already known and the state is Body.
    QTest::addRow("body still coming") << QByteArrayList{lengthHead + listing.left(5)} << false << State::Body << 207
                                       << QByteArray();
    QTest::addRow("cut before the whole length") << QByteArrayList{lengthHead + listing.left(5)} << true << State::Cut
                                                 << 207 << QByteArray();
    QTest::addRow("cut before the last chunk")
        << QByteArrayList{"HTTP/1.1 207 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n"} << true << State::Cut
        << 207 << QByteArray();
    // A cut inside the head leaves status 0.
    QTest::addRow("cut in the head") << QByteArrayList{"HTTP/1.1 207 OK\r\nContent-"} << true << State::Cut << 0
                                     << QByteArray();
    QTest::addRow("no HTTP") << QByteArrayList{"<html>hello</html>\r\n\r\n"} << false << State::Malformed << 0
                             << QByteArray();
    QTest::addRow("field without a colon") << QByteArrayList{"HTTP/1.1 200 OK\r\nbroken\r\n\r\n"} << false
                                           << State::Malformed << 0 << QByteArray();
    // Two different Content-Length values make the response malformed, after the status has been
    // read.
    QTest::addRow("lengths disagree") << QByteArrayList{"HTTP/1.1 200 OK\r\nContent-Length: 3\r\nContent-Length: 4\r\n\r\nabcd"}
                                      << false << State::Malformed << 200 << QByteArray();
    QTest::addRow("length is no number") << QByteArrayList{"HTTP/1.1 200 OK\r\nContent-Length: -3\r\n\r\nabc"} << false
                                         << State::Malformed << 200 << QByteArray();
    QTest::addRow("bad chunk") << QByteArrayList{"HTTP/1.1 207 OK\r\nTransfer-Encoding: chunked\r\n\r\nxyz\r\n"} << false
                               << State::Malformed << 207 << QByteArray();
    // A head longer than HttpResponseHead::kMaxSize with no end in sight is malformed.
    QTest::addRow("endless head") << QByteArrayList{"HTTP/1.1 200 OK\r\nX: " + QByteArray(HttpResponseHead::kMaxSize, 'a')}
                                  << false << State::Malformed << 0 << QByteArray();
    // With the reader's cap of 1024, an announced length of 1025 is refused from the head alone,
    // before any body byte arrives.
    QTest::addRow("announced length above the cap")
        << QByteArrayList{"HTTP/1.1 207 OK\r\nContent-Length: 1025\r\n\r\n"} << false << State::TooLarge << 207
        << QByteArray();
    // Hex 400 is 1024 bytes, exactly the cap; the one-byte chunk after it goes over.
    QTest::addRow("chunks beyond the cap")
        << QByteArrayList{"HTTP/1.1 207 OK\r\nTransfer-Encoding: chunked\r\n\r\n", "400\r\n" + QByteArray(1024, 'a') + "\r\n",
                          "1\r\na\r\n"}
        << false << State::TooLarge << 207 << QByteArray();
    // 2000 bytes of a close-delimited body exceed the cap before the connection ends.
    QTest::addRow("until the end, beyond the cap")
        << QByteArrayList{"HTTP/1.1 200 OK\r\n\r\n", QByteArray(1000, 'a'), QByteArray(1000, 'a')} << false
        << State::TooLarge << 200 << QByteArray();
}

void TestHttpResponseReading::response()
{
    QFETCH(QByteArrayList, pieces);
    QFETCH(bool, closed);
    QFETCH(State, state);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    // 1024 is the cap on the body size; the TooLarge rows are built around it.
    HttpResponseReader reader(1024);
    for (const QByteArray &piece : pieces)
        reader.feed(piece);
    if (closed)
        reader.closed();
    QCOMPARE(reader.state(), state);
    // The status is compared only when the response is complete or the row expects a nonzero
    // status.
    if (state == State::Complete || status != 0)
        QCOMPARE(reader.head().status, status);
    if (state == State::Complete)
        QCOMPARE(reader.takeBody(), body);
}

void TestHttpResponseReading::headFieldsAsSent()
{
    // A cap of 0 still lets this response complete, because its Content-Length is 0.
    HttpResponseReader reader(0);
    reader.feed("HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"a\"\r\nwww-authenticate:  Digest "
                "realm=\"b\", nonce=\"n\"  \r\nContent-Length: 0\r\n\r\n");
    QCOMPARE(reader.state(), State::Complete);
    // Fields repeated under names that differ only in case are joined with ", " in arrival order,
    // and the whitespace around each value is dropped.
    QCOMPARE(reader.head().value("WWW-Authenticate"), "Basic realm=\"a\", Digest realm=\"b\", nonce=\"n\"");
    QVERIFY(reader.head().has("content-length"));
    QVERIFY(!reader.head().has("Location"));
    // An absent field reads as an empty array.
    QCOMPARE(reader.head().value("Location"), QByteArray());
}

QTEST_GUILESS_MAIN(TestHttpResponseReading)
#include "tst_httpresponse.moc"
