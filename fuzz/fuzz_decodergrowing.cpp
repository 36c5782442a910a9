// The audio decoder reading a file that a download writes (GrowingFile through
// GrowingFileByteSource), as a streamed WebDAV song plays: the download grows the file on a thread
// of its own, piece by piece, while the decoder opens and reads it, so reads wait for bytes to
// come. The announced length is the first byte's guess, right or wrong, as a server's may be;
// the second byte sets the size of the pieces. Once every byte is on disk, seeks land where they
// land in the same bytes read as a local file, and the sound from there ends where it ends there.
#include "DecodeThrough.h"

#include "decoding/MpegAudioFrame.h"
#include "platform/audio/GrowingFile.h"
#include "platform/audio/GrowingFileByteSource.h"

#include <thread>

namespace {

// Whether every four bytes shaped like an MPEG audio frame header tell one sample rate. Frames of
// another rate (header-shaped bytes in damaged data, files joined) pass through a resampler built
// again for them, which keeps a few samples back, and have the encoder's padding, declared at the
// rate of the header's frame, cut by a count of another rate: two roads that meet them from
// different landings end a few samples apart.
bool oneSampleRate(const QByteArray &bytes)
{
    std::optional<int> rate;
    const auto *data = reinterpret_cast<const uint8_t *>(bytes.constData());
    for (qsizetype at = 0; at + 4 <= bytes.size(); ++at) {
        if (const std::optional<MpegAudioFrame> frame = MpegAudioFrame::read(data + at)) {
            if (rate && *rate != frame->sampleRate)
                return false;
            rate = frame->sampleRate;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::quiet();
    if (size < 2)
        return 0;
    const QByteArray bytes = FuzzSupport::bytes(data + 2, size - 2);
    const qint64 announced = data[0] % 2 == 0 ? bytes.size() : qint64(data[0]) * 1024;
    const qint64 piece = (qint64(data[1]) + 1) * 64;
    // The bytes lie on disk from the start; the reader sees only as many as the download has
    // announced.
    const QString path = FuzzSupport::writeFile(QStringLiteral("download.part"), bytes);
    auto file = std::make_shared<GrowingFile>(path, announced);
    std::thread download([file, piece, total = qint64(bytes.size())] {
        for (qint64 done = std::min(piece, total); done < total; done = std::min(done + piece, total)) {
            file->grew(done);
            std::this_thread::yield();
        }
        file->grew(total);
        file->finish();
    });
    QString error;
    const std::unique_ptr<AudioDecoder> decoder = AudioDecoder::open(std::make_shared<GrowingFileByteSource>(file), &error);
    if (decoder)
        decodeThrough(*decoder);
    download.join();
    const std::unique_ptr<AudioDecoder> local = decoder ? AudioDecoder::openFile(path, &error) : nullptr;
    if (!local || !local->durationFrames() || announced != bytes.size())
        return 0;
    // Seeks are compared within the sound a read from the start gives: a start padding declared
    // longer than the sound leaves none.
    const std::optional<Tail> whole = tailAfter(*local, 0);
    if (!whole)
        return 0;
    const bool sameTailExpected = oneSampleRate(bytes);
    for (const double part : {0.6, 0.2}) {
        const qint64 frame = qint64(double(*local->durationFrames()) * part);
        if (frame < whole->first || frame >= whole->end)
            continue;
        requireSameLanding(*decoder, *local, frame);
        if (sameTailExpected)
            requireSameTail(*decoder, *local, frame);
    }
    return 0;
}
