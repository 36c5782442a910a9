#include "decoding/FfmpegMediaFile.h"

#include "decoding/FfmpegInput.h"
#include "decoding/Mp3FastSeek.h"
#include "decoding/PacketDuration.h"
#include "platform/audio/FileByteSource.h"

#include <QFile>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
}

#include <cstring>
#include <limits>
#include <memory>

namespace {

QString ffmpegErrorText(int code)
{
    char buffer[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, buffer, sizeof buffer);
    return QString::fromUtf8(buffer);
}

struct FormatContextCloser
{
    void operator()(AVFormatContext *context) const { avformat_close_input(&context); }
};
using FormatContext = std::unique_ptr<AVFormatContext, FormatContextCloser>;

bool hasDecodableAudio(AVFormatContext *context)
{
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        const AVCodecParameters *codec = context->streams[i]->codecpar;
        if (codec->codec_type == AVMEDIA_TYPE_AUDIO && codec->sample_rate > 0 && codec->ch_layout.nb_channels > 0)
            return true;
    }
    return false;
}

// Opens a local file with nothing but FFmpeg's file protocol (a name is never read as an
// address of another protocol) and only as one of the audio containers the decoder plays. Bytes that merely look like a container to the prober, with no
// audio stream that has a rate and channels, count as no media.
FormatContext openMedia(const QString &filePath, QString *error)
{
    AVDictionary *options = nullptr;
    FfmpegInput::configure();
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    av_dict_set(&options, "format_whitelist", FfmpegInput::kAudioFormats, 0);
    AVFormatContext *context = nullptr;
    const QByteArray url = "file:" + QFile::encodeName(filePath);
    const int result = avformat_open_input(&context, url.constData(), nullptr, &options);
    av_dict_free(&options);
    if (result < 0) {
        *error = ffmpegErrorText(result);
        return nullptr;
    }
    FormatContext media(context);
    // Most containers describe their audio in the header; probing packets is only needed when
    // they do not, and costs more than the rest of the read.
    const bool described = hasDecodableAudio(context) && context->duration != AV_NOPTS_VALUE;
    if (!described && (avformat_find_stream_info(context, nullptr) < 0 || !hasDecodableAudio(context))) {
        *error = QStringLiteral("不是可识别的音频文件");
        return nullptr;
    }
    return media;
}

// An MP3's packets may be bytes inside a tag that the demuxer took for frames (a cover between
// two joined files): its length is that of its frames, counted as the player counts them.
std::optional<int64_t> countedMp3Span(AVFormatContext *context, int stream, const QString &filePath)
{
    if (std::strcmp(context->iformat->name, "mp3") != 0)
        return std::nullopt;
    const FileByteSource source(filePath);
    const std::unique_ptr<Mp3FastSeek> frames = source.isOpen() ? Mp3FastSeek::start(context, stream, source) : nullptr;
    const std::optional<int64_t> counted = frames ? frames->countedDuration() : std::nullopt;
    // Counting read the first packet, which measuring the packets' span must read again.
    if (!counted)
        av_seek_frame(context, stream, 0, AVSEEK_FLAG_BACKWARD);
    return counted;
}

double durationOf(AVFormatContext *context, const QString &filePath)
{
    // A length guessed from the first bitrate (a VBR MP3 without a Xing header) is off by
    // seconds; the player measures the exact one, and so does the import.
    if (context->duration_estimation_method == AVFMT_DURATION_FROM_BITRATE) {
        const int stream = av_find_best_stream(context, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
        if (const std::optional<int64_t> counted = stream >= 0 ? countedMp3Span(context, stream, filePath) : std::nullopt)
            return static_cast<double>(*counted) * av_q2d(context->streams[stream]->time_base);
        AVPacket *packet = av_packet_alloc();
        const std::optional<int64_t> span =
            stream >= 0 && packet ? measurePacketSpan(context, stream, packet) : std::nullopt;
        av_packet_free(&packet);
        if (span)
            return static_cast<double>(*span) * av_q2d(context->streams[stream]->time_base);
    }
    if (context->duration != AV_NOPTS_VALUE)
        return static_cast<double>(context->duration) / AV_TIME_BASE;
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        const AVStream *stream = context->streams[i];
        if (stream->codecpar->codec_type == AVMEDIA_TYPE_AUDIO && stream->duration != AV_NOPTS_VALUE)
            return static_cast<double>(stream->duration) * av_q2d(stream->time_base);
    }
    return std::numeric_limits<double>::quiet_NaN();
}

// The common key of an FFmpeg tag key (see MetadataReader), whatever its case.
QString commonKeyFor(const QString &key)
{
    static const std::pair<const char *, const char *> common[] = {
        {"title", "title"}, {"artist", "artist"}, {"composer", "creator"}, {"album", "albumName"}};
    for (const auto &[name, commonKey] : common) {
        if (key.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(commonKey);
    }
    return QString();
}

void collectDictionary(const AVDictionary *dictionary, QList<MetadataItem> &items)
{
    const AVDictionaryEntry *entry = nullptr;
    while ((entry = av_dict_get(dictionary, "", entry, AV_DICT_IGNORE_SUFFIX))) {
        const QString key = QString::fromUtf8(entry->key);
        items.append(MetadataItem{QStringLiteral("ffmpeg/") + key, commonKeyFor(key), QString::fromUtf8(entry->value),
                                  std::nullopt});
    }
}

QList<MetadataItem> collectFfmpegItems(AVFormatContext *context)
{
    QList<MetadataItem> items;
    collectDictionary(context->metadata, items);
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        const AVStream *stream = context->streams[i];
        if (stream->disposition & AV_DISPOSITION_ATTACHED_PIC) {
            const AVPacket &picture = stream->attached_pic;
            items.append(MetadataItem{QStringLiteral("ffmpeg/attached_pic"), QStringLiteral("artwork"), std::nullopt,
                                      QByteArray(reinterpret_cast<const char *>(picture.data), picture.size)});
        } else if (stream->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) {
            collectDictionary(stream->metadata, items);
        }
    }
    return items;
}

} // namespace

MediaFileReading readFfmpegMediaFile(const QString &filePath, MediaFileParts parts)
{
    MediaFileReading reading;
    const FormatContext media = openMedia(filePath, &reading.error);
    if (!media)
        return reading;
    if (parts != MediaFileParts::Tags)
        reading.duration = durationOf(media.get(), filePath);
    if (parts != MediaFileParts::Duration)
        reading.items = collectFfmpegItems(media.get());
    return reading;
}
