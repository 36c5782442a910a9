#pragma once

#include "platform/MetadataReader.h"
#include "platform/audio/AudioDecoder.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

// What the decoding library offers the core: the one place that links FFmpeg. The library
// exports a single C function (kDecodingEntry, of type DecodingEntry) that returns its Decoding,
// which lives as long as the process; DecodingLibrary loads it on first use. Only the types of
// this header and of the headers it includes cross the boundary. Every call may come from any
// thread, several at once.

// Which parts of a local file readMediaFile() reads.
enum class MediaFileParts {
    Duration,        // the container's length (measured where it only estimates it)
    Tags,            // the container's tag items, for formats TagLib has no reader for
    DurationAndTags, // both, from one opening of the file
};

// What one reading of a local file through FFmpeg gives; each part is set when it was asked for
// and the file opened as audio, and error says why it did not.
struct MediaFileReading
{
    // Seconds; non-finite when the container knows no length.
    std::optional<double> duration;
    // Keyed "ffmpeg/<key>", an attached picture as "ffmpeg/attached_pic" (see MetadataReader).
    std::optional<QList<MetadataItem>> items;
    QString error;
};

class Decoding
{
public:
    // See AudioDecoder::open; length says whether the length is learnt while opening.
    virtual std::unique_ptr<AudioDecoder> openDecoder(std::shared_ptr<ByteSource> source, AudioDecoder::Length length,
                                                      QString *errorText) const = 0;
    // Opens the file with FFmpeg's file protocol alone and only as an audio container.
    virtual MediaFileReading readMediaFile(const QString &filePath, MediaFileParts parts) const = 0;

protected:
    ~Decoding() = default;
};

using DecodingEntry = const Decoding *(*)();
inline constexpr char kDecodingEntry[] = "lyraboxDecoding";
