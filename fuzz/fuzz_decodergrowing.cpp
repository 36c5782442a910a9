// The audio decoder reading a file that a download writes (GrowingFile through
// GrowingFileByteSource), as a streamed WebDAV song plays. The bytes arrive in two writes and the
// download ends before decoding starts, so the decoder never waits; the announced length is the
// first byte's guess, right or wrong, as a server's may be.
#include "DecodeThrough.h"
#include "FuzzSupport.h"

#include "platform/audio/GrowingFile.h"
#include "platform/audio/GrowingFileByteSource.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::quiet();
    if (size == 0)
        return 0;
    const QByteArray bytes = FuzzSupport::bytes(data + 1, size - 1);
    const qint64 announced = data[0] % 2 == 0 ? bytes.size() : qint64(data[0]) * 1024;
    const QString path = FuzzSupport::writeFile(QStringLiteral("download.part"), bytes);
    auto file = std::make_shared<GrowingFile>(path, announced);
    file->grew(bytes.size() / 2);
    file->grew(bytes.size());
    file->finish();
    QString error;
    const std::unique_ptr<AudioDecoder> decoder = AudioDecoder::open(std::make_shared<GrowingFileByteSource>(file), &error);
    if (decoder)
        decodeThrough(*decoder);
    return 0;
}
