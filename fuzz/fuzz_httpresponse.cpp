// The reader of HTTP/1.1 responses the WebDAV listing's client uses: the bytes as a server sends
// them, read in one piece and cut into pieces of a size the first byte picks, and the chunked body
// decoder fed the same bytes alone. What must hold: where the bytes are cut never changes what is
// read (state, status, body), no body passes the cap, and the decoder never claims more bytes than
// it was given.
#include "FuzzSupport.h"

#include "platform/http/HttpChunkedDecoder.h"
#include "platform/http/HttpResponseReader.h"

namespace {

constexpr qint64 kCap = 64 * 1024;

struct Read
{
    HttpResponseReader::State state;
    int status = 0;
    QByteArray body;
};

Read readInPieces(QByteArrayView input, qsizetype pieceSize)
{
    HttpResponseReader reader(kCap);
    for (qsizetype at = 0; at < input.size(); at += pieceSize)
        reader.feed(input.sliced(at, std::min(pieceSize, input.size() - at)));
    reader.closed();
    Read read{reader.state(), reader.head().status, reader.takeBody()};
    FuzzSupport::require(read.body.size() <= kCap);
    return read;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray input = FuzzSupport::bytes(data + 1, size - 1);
    const qsizetype pieceSize = 1 + data[0] % 17;

    const Read whole = readInPieces(input, std::max<qsizetype>(1, input.size()));
    const Read cut = readInPieces(input, pieceSize);
    FuzzSupport::require(whole.state == cut.state);
    if (whole.state == HttpResponseReader::State::Complete)
        FuzzSupport::require(whole.status == cut.status && whole.body == cut.body);

    HttpChunkedDecoder decoder;
    QByteArray body;
    for (qsizetype at = 0; at < input.size() && decoder.state() == HttpChunkedDecoder::State::Reading; at += pieceSize) {
        const QByteArrayView piece = QByteArrayView(input).sliced(at, std::min(pieceSize, input.size() - at));
        const qsizetype used = decoder.feed(piece, body);
        FuzzSupport::require(used >= 0 && used <= piece.size());
        FuzzSupport::require(body.size() <= input.size());
    }
    return 0;
}
