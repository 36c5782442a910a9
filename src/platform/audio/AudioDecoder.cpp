/*
 * Every way to get a decoder ends in the private open(). It asks the shared DecodingLibrary for
 * its decoding object and fails with the library's error text when there is none. Opening a file
 * wraps it in a FileByteSource first. Measuring a duration opens with Length::AtOpen and discards
 * the decoder once its length is read.
 */
#include "platform/audio/AudioDecoder.h"

#include "platform/audio/Decoding.h"
#include "platform/audio/DecodingLibrary.h"
#include "platform/audio/FileByteSource.h"

std::unique_ptr<AudioDecoder> AudioDecoder::openFile(const QString &path, QString *errorText)
{
    auto source = std::make_shared<FileByteSource>(path);
    if (!source->isOpen()) {
        if (errorText)
            *errorText = QStringLiteral("无法打开音频文件");
        return nullptr;
    }
    return open(std::move(source), errorText);
}

std::unique_ptr<AudioDecoder> AudioDecoder::open(std::shared_ptr<ByteSource> source, QString *errorText)
{
    return open(std::move(source), errorText, Length::Later);
}

std::optional<qint64> AudioDecoder::measureDurationFrames(std::shared_ptr<ByteSource> source)
{
    const std::unique_ptr<AudioDecoder> decoder = open(std::move(source), nullptr, Length::AtOpen);
    return decoder ? decoder->durationFrames() : std::nullopt;
}

std::unique_ptr<AudioDecoder> AudioDecoder::open(std::shared_ptr<ByteSource> source, QString *errorText, Length length)
{
    const DecodingLibrary &library = DecodingLibrary::shared();
    if (!library.decoding()) {
        if (errorText)
            *errorText = library.errorText();
        return nullptr;
    }
    return library.decoding()->openDecoder(std::move(source), length, errorText);
}

std::optional<double> AudioDecoder::durationSeconds() const
{
    const std::optional<qint64> frames = durationFrames();
    if (!frames)
        return std::nullopt;
    // Frames divided by the sample rate: 441000 frames at 44100 Hz give 10.0 seconds.
    return double(*frames) / format().sampleRate;
}
