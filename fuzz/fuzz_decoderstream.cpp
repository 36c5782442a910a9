// The audio decoder reading a source that is not a local file (as a stream is): bytes handed over
// in memory, in pieces, through the tests' StreamByteBuffer.
#include "DecodeThrough.h"

#include "support/StreamByteBuffer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    auto buffer = std::make_shared<StreamByteBuffer>(static_cast<qint64>(size));
    const QByteArray bytes = FuzzSupport::bytes(data, size);
    // Arrives in two pieces, as a reply would; all of it is there before decoding starts, so the
    // decoder never waits for more.
    buffer->append(bytes.left(bytes.size() / 2));
    buffer->append(bytes.mid(bytes.size() / 2));
    buffer->finish();
    QString error;
    const std::unique_ptr<AudioDecoder> decoder = AudioDecoder::open(buffer, &error);
    if (decoder)
        decodeThrough(*decoder);
    return 0;
}
