// The audio decoder on a local file of any content, decoded to its end.
#include "DecodeThrough.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = FuzzSupport::writeFile(QStringLiteral("input.audio"), FuzzSupport::bytes(data, size));
    QString error;
    const std::unique_ptr<AudioDecoder> decoder = AudioDecoder::openFile(path, &error);
    if (decoder)
        decodeThrough(*decoder);
    return 0;
}
