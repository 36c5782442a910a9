// The audio decoder on a local file of any content, decoded to its end.
#include "FuzzSupport.h"

#include "platform/audio/AudioDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = FuzzSupport::writeFile(QStringLiteral("input.audio"), FuzzSupport::bytes(data, size));
    QString error;
    const std::unique_ptr<AudioDecoder> decoder = AudioDecoder::openFile(path, &error);
    if (!decoder)
        return 0;
    AudioBlock block;
    // A bound on the blocks: a tiny input may claim hours of silence.
    for (int i = 0; i < 2000 && decoder->read(block) == AudioDecoder::ReadResult::Block; ++i) {
    }
    decoder->seek(0);
    decoder->read(block);
    return 0;
}
