/*
 * Puts the FFmpeg decoder and media-file reader behind the Decoding interface, and the exported
 * entry point hands out a single function-local static instance; each method passes its arguments
 * unchanged to the matching FFmpeg function.
 */
#include "decoding/FfmpegAudioDecoder.h"
#include "decoding/FfmpegMediaFile.h"
#include "platform/audio/Decoding.h"

namespace {

class FfmpegDecoding final : public Decoding
{
public:
    std::unique_ptr<AudioDecoder> openDecoder(std::shared_ptr<ByteSource> source, AudioDecoder::Length length,
                                              QString *errorText) const override
    {
        return openFfmpegDecoder(std::move(source), length, errorText);
    }

    MediaFileReading readMediaFile(const QString &filePath, MediaFileParts parts) const override
    {
        return readFfmpegMediaFile(filePath, parts);
    }
};

} // namespace

// The library's one exported symbol; DecodingLibrary looks it up by its name, kDecodingEntry.
extern "C" __attribute__((visibility("default"))) const Decoding *lyraboxDecoding()
{
    // Built once on the first call, thread-safe since C++11, so every caller gets the same pointer
    // for the life of the process.
    static const FfmpegDecoding decoding;
    return &decoding;
}

// Fails the build if the entry point's signature stops matching DecodingEntry.
static_assert(std::is_same_v<decltype(&lyraboxDecoding), DecodingEntry>);
