#include "decoding/FfmpegAudioDecoder.h"

#include "decoding/FfmpegInput.h"
#include "decoding/Mp3FastSeek.h"
#include "decoding/Mp3FrameClock.h"
#include "decoding/PacketDuration.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace {

constexpr int kOutputChannels = 2;
constexpr int kIoBufferSize = 64 * 1024;
constexpr int kMaxConsecutiveBadPackets = 64;
// A streamed MP3's frames are counted on as its bytes arrive, a stretch at a time between blocks:
// a read of about half a minute of frames at most per block, and again only once this many more
// bytes came.
constexpr int64_t kCountedBytesPerBlock = 512 * 1024;
constexpr qint64 kCountAgainAfterBytes = 64 * 1024;

// Integer samples pass the float resampler exactly (scaled by a power of two) as long as nothing is
// mixed, so an output may hand them on as the integers they were.
SampleEncoding encodingOf(AVSampleFormat format)
{
    switch (av_get_packed_sample_fmt(format)) {
    case AV_SAMPLE_FMT_U8:
    case AV_SAMPLE_FMT_S16:
        return SampleEncoding::Int16;
    case AV_SAMPLE_FMT_S32:
        return SampleEncoding::Int32;
    default:
        return SampleEncoding::Float32;
    }
}

using Length = AudioDecoder::Length;

// What the I/O callbacks read from. While sizeHidden, the length of the bytes is not told: the
// demuxer then does not read the end of the file to learn the length (see AudioDecoder::open).
struct Input
{
    ByteSource *source = nullptr;
    bool sizeHidden = false;
};

int readPacket(void *opaque, uint8_t *buffer, int size)
{
    auto *source = static_cast<Input *>(opaque)->source;
    const qint64 count = source->read(reinterpret_cast<char *>(buffer), size);
    if (count == 0)
        return AVERROR_EOF;
    return count < 0 ? AVERROR(EIO) : int(count);
}

int64_t seekSource(void *opaque, int64_t offset, int whence)
{
    const auto *input = static_cast<Input *>(opaque);
    ByteSource *source = input->source;
    const qint64 size = input->sizeHidden ? -1 : source->size();
    if (whence & AVSEEK_SIZE)
        return size >= 0 ? size : AVERROR(ENOSYS);
    whence &= ~AVSEEK_FORCE;
    qint64 target = offset;
    if (whence == SEEK_END) {
        if (size < 0)
            return AVERROR(ENOSYS);
        target = size + offset;
    } else if (whence != SEEK_SET) {
        return AVERROR(EINVAL);
    }
    return source->seek(target) ? target : AVERROR(EIO);
}

// Containers that read their end at open only to learn their length (Ogg: its last page's
// position), and play from their start without it.
bool readsEndOnlyForLength(const AVInputFormat *container)
{
    return container && std::strcmp(container->name, "ogg") == 0;
}

// MP3 keeps no index of its own: on disk FFmpeg finds a time by reading forward, over the network
// it seeks fast; either way its packets are timed by counting their frames (see Mp3FastSeek).
bool seeksByReadingForward(const AVInputFormat *container)
{
    return container && std::strcmp(container->name, "mp3") == 0;
}

// Where the demuxer starts reading an MP3: FFmpeg reads the VBR header (length, table of
// contents, the encoder's padding) only right after the tags, and past zero bytes there would
// time the file by its bit rate and take none of it. Started at the header's frame, it reads what
// the frame clock reads, locally and streamed alike.
int64_t mp3ReadingStart(const ByteSource &source)
{
    const std::shared_ptr<ByteSource> reader = source.anotherReader();
    if (!reader)
        return 0;
    const Mp3FrameClock::HeaderFrame header = Mp3FrameClock::headerFrame(*reader);
    return header.pastZeros ? header.position : 0;
}

// A float file or a damaged stream may hold a NaN or an infinity. Inside the equalizer's filters
// one such sample poisons their memory, and the channel stays non-finite until the next seek; at
// the output it is a fault or a burst of noise. No block carries one: it is heard as silence.
void silenceNonFinite(std::vector<float> &samples)
{
    for (float &sample : samples) {
        if (!std::isfinite(sample))
            sample = 0.0f;
    }
}

// The layout as the resampler takes it: a count of channels without names gets the standard
// layout of that count.
bool namedLayout(const AVChannelLayout &layout, AVChannelLayout *named)
{
    if (layout.order != AV_CHANNEL_ORDER_UNSPEC)
        return av_channel_layout_copy(named, &layout) == 0;
    av_channel_layout_default(named, layout.nb_channels);
    return true;
}

struct State
{
    std::shared_ptr<ByteSource> source;
    Input input;
    AVIOContext *io = nullptr;
    AVFormatContext *formatContext = nullptr;
    AVCodecContext *codecContext = nullptr;
    SwrContext *resampler = nullptr;
    // What the resampler was built for; a frame that differs (a file joined from parts, a stream
    // that changes its channel configuration) gets a new one.
    AVChannelLayout resamplerLayout{};
    int resamplerSampleFormat = AV_SAMPLE_FMT_NONE;
    int resamplerRate = 0;
    AVPacket *packet = nullptr;
    AVFrame *frame = nullptr;
    // MP3 only: every packet is read and every seek made through it.
    std::unique_ptr<Mp3FastSeek> mp3Seek;
    int streamIndex = -1;
    AVRational timeBase{0, 1};
    AudioFormat format;
    std::optional<qint64> durationFrames;
    qint64 nextFrame = 0;
    // After a seek: the frame the next block must start at; what decodes before it is dropped.
    std::optional<qint64> dropUntilFrame;
    // Since the last seek: the frame the listener takes the next block for (the seek's target and
    // the frames handed out since), and by how much the sound lies later than that, once known.
    qint64 heardFrame = 0;
    qint64 landingCorrection = 0;
    bool draining = false;
    // After a seek until a packet reaches the codec: see clearPendingSkip().
    bool skipPending = false;
    // Opened without its end: the length is for measureDurationFrames() to find.
    bool lengthComesLater = false;
    // A streamed MP3's length is the container's (by the bit rate) until its frames are counted:
    // the bytes at hand when counting last stopped short of the end.
    std::optional<qint64> mp3CountedUpTo;
    QString errorText;

    ~State()
    {
        av_frame_free(&frame);
        mp3Seek.reset();
        av_packet_free(&packet);
        swr_free(&resampler);
        av_channel_layout_uninit(&resamplerLayout);
        avcodec_free_context(&codecContext);
        avformat_close_input(&formatContext);
        if (io) {
            av_freep(&io->buffer);
            avio_context_free(&io);
        }
    }

    qint64 toFrames(int64_t timestamp) const
    {
        return av_rescale_q(timestamp, timeBase, AVRational{1, format.sampleRate});
    }

    bool openInput(Length length)
    {
        input.source = source.get();
        auto *buffer = static_cast<unsigned char *>(av_malloc(kIoBufferSize));
        io = avio_alloc_context(buffer, kIoBufferSize, 0, &input, readPacket, nullptr, seekSource);
        formatContext = avformat_alloc_context();
        if (!io || !formatContext)
            return false;
        formatContext->pb = io;
        formatContext->flags |= AVFMT_FLAG_CUSTOM_IO;
        const AVInputFormat *container = nullptr;
        if (av_probe_input_buffer2(io, &container, nullptr, nullptr, 0, 0) < 0)
            return false;
        // Network bytes arrive from the start: the end of the file may be seconds away, and a
        // demuxer that reads it only for the length would hold up the first sound.
        lengthComesLater = length == Length::Later && !source->isLocalFile() && readsEndOnlyForLength(container);
        input.sizeHidden = lengthComesLater;
        // Set before the header is read: that is when the table of contents becomes the index.
        if (!source->isLocalFile() && seeksByReadingForward(container))
            formatContext->flags |= AVFMT_FLAG_FAST_SEEK;
        if (seeksByReadingForward(container))
            formatContext->skip_initial_bytes = mp3ReadingStart(*source);
        AVDictionary *options = nullptr;
        av_dict_set(&options, "protocol_whitelist", "none", 0);
        av_dict_set(&options, "format_whitelist", FfmpegInput::kAudioFormats, 0);
        const int result = avformat_open_input(&formatContext, nullptr, container, &options);
        av_dict_free(&options);
        return result == 0;
    }

    bool openStream()
    {
        const int found = avformat_find_stream_info(formatContext, nullptr);
        // Seeks need the length: from here on it is told.
        input.sizeHidden = false;
        if (found < 0)
            return false;
        const AVCodec *codec = nullptr;
        streamIndex = av_find_best_stream(formatContext, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
        if (streamIndex < 0) {
            errorText = streamIndex == AVERROR_DECODER_NOT_FOUND ? QStringLiteral("不支持这种音频编码")
                                                                  : QStringLiteral("文件中没有音频");
            return false;
        }
        for (unsigned i = 0; i < formatContext->nb_streams; ++i) {
            if (int(i) != streamIndex)
                formatContext->streams[i]->discard = AVDISCARD_ALL;
        }
        AVStream *stream = formatContext->streams[streamIndex];
        timeBase = stream->time_base;
        codecContext = avcodec_alloc_context3(codec);
        if (!codecContext || avcodec_parameters_to_context(codecContext, stream->codecpar) < 0) {
            errorText = QStringLiteral("不支持这种音频编码");
            return false;
        }
        // The codec drops its start padding (Opus pre-skip, the MP3 encoder delay) itself; knowing
        // the stream's time base, it also moves the frame's timestamp past what it dropped, so the
        // first real sample is frame 0 and nothing is dropped a second time.
        codecContext->pkt_timebase = stream->time_base;
        if (avcodec_open2(codecContext, codec, nullptr) < 0 || codecContext->sample_rate <= 0) {
            errorText = QStringLiteral("不支持这种音频编码");
            return false;
        }
        format = AudioFormat{codecContext->sample_rate, kOutputChannels, encodingOf(codecContext->sample_fmt)};
        return openResampler();
    }

    void startMp3Seek()
    {
        if (!seeksByReadingForward(formatContext->iformat))
            return;
        mp3Seek = Mp3FastSeek::start(formatContext, streamIndex, *source);
        // A local file whose frames cannot be counted plays as FFmpeg times it, from its start.
        if (mp3Seek && source->isLocalFile() && !mp3Seek->countsFrames()) {
            mp3Seek.reset();
            av_seek_frame(formatContext, streamIndex, startTime(), AVSEEK_FLAG_BACKWARD);
        }
    }

    int64_t startTime() const
    {
        const int64_t start = formatContext->streams[streamIndex]->start_time;
        return start == AV_NOPTS_VALUE ? 0 : start;
    }

    int nextPacket() { return mp3Seek ? mp3Seek->read(packet) : av_read_frame(formatContext, packet); }

    bool seekTo(int64_t timestamp)
    {
        if (mp3Seek)
            return mp3Seek->seek(timestamp);
        return av_seek_frame(formatContext, streamIndex, timestamp, AVSEEK_FLAG_BACKWARD) >= 0
               || av_seek_frame(formatContext, streamIndex, timestamp, AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_ANY) >= 0;
    }

    // Every frame leaves the resampler in the output format announced at open: stereo float at
    // the rate the file started with, whatever the frame carries.
    bool buildResampler(const AVChannelLayout &layout, int sampleFormat, int sampleRate)
    {
        AVChannelLayout inputLayout{};
        if (!namedLayout(layout, &inputLayout))
            return false;
        AVChannelLayout outputLayout{};
        av_channel_layout_default(&outputLayout, kOutputChannels);
        swr_free(&resampler);
        const int result = swr_alloc_set_opts2(&resampler, &outputLayout, AV_SAMPLE_FMT_FLT, format.sampleRate,
                                               &inputLayout, AVSampleFormat(sampleFormat), sampleRate, 0, nullptr);
        av_channel_layout_uninit(&outputLayout);
        av_channel_layout_uninit(&resamplerLayout);
        resamplerLayout = inputLayout;
        resamplerSampleFormat = sampleFormat;
        resamplerRate = sampleRate;
        if (result < 0 || swr_init(resampler) < 0) {
            swr_free(&resampler);
            return false;
        }
        return true;
    }

    bool openResampler()
    {
        if (!buildResampler(codecContext->ch_layout, codecContext->sample_fmt, codecContext->sample_rate)) {
            errorText = QStringLiteral("不支持这种音频编码");
            return false;
        }
        return true;
    }

    bool resamplerFits(const AVFrame &decoded) const
    {
        if (!resampler || decoded.format != resamplerSampleFormat || decoded.sample_rate != resamplerRate)
            return false;
        AVChannelLayout layout{};
        if (!namedLayout(decoded.ch_layout, &layout))
            return false;
        const bool same = av_channel_layout_compare(&layout, &resamplerLayout) == 0;
        av_channel_layout_uninit(&layout);
        return same;
    }

    void measureDuration()
    {
        const AVStream *stream = formatContext->streams[streamIndex];
        const bool estimated = formatContext->duration_estimation_method == AVFMT_DURATION_FROM_BITRATE
                               || stream->duration == AV_NOPTS_VALUE;
        if (source->isLocalFile() && estimated) {
            // An MP3's packets may be bytes inside a tag that the demuxer took for frames: its
            // frames are counted instead.
            if (!mp3Seek) {
                countPacketDurations();
                return;
            }
            if (const std::optional<int64_t> counted = mp3Seek->countedDuration()) {
                durationFrames = toFrames(*counted);
                return;
            }
        }
        if (estimated && mp3Seek && mp3Seek->countsFrames() && !source->isLocalFile())
            mp3CountedUpTo = -kCountAgainAfterBytes;
        if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
            durationFrames = toFrames(stream->duration);
        else if (formatContext->duration != AV_NOPTS_VALUE && formatContext->duration > 0)
            durationFrames = av_rescale(formatContext->duration, format.sampleRate, AV_TIME_BASE);
    }

    // The bit rate makes a length of every byte, a cover's picture between two joined files
    // included: a streamed MP3 takes its frames' length once they are counted to the end.
    void countStreamedMp3()
    {
        if (!mp3CountedUpTo)
            return;
        const qint64 atHand = source->bytesAtHand();
        if (atHand < source->size() && atHand - *mp3CountedUpTo < kCountAgainAfterBytes)
            return;
        if (const std::optional<int64_t> counted = mp3Seek->countedDuration(kCountedBytesPerBlock)) {
            durationFrames = toFrames(*counted);
            mp3CountedUpTo.reset();
        } else {
            mp3CountedUpTo = atHand;
        }
    }

    // A container without a trustworthy length: measure it, then return to the start.
    void countPacketDurations()
    {
        int64_t first = AV_NOPTS_VALUE;
        if (const std::optional<int64_t> span = measurePacketSpan(formatContext, streamIndex, packet, &first))
            durationFrames = toFrames(*span);
        av_seek_frame(formatContext, streamIndex, first == AV_NOPTS_VALUE ? 0 : first, AVSEEK_FLAG_BACKWARD);
    }

    // A streamed MP3 landing counted once the bytes before it arrived gives the blocks from then
    // on their own time. The sound since the seek was heard as if it lay where the blocks handed
    // out reach, which is not where their times reach: bytes in a picture that the demuxer took
    // for frames carried time, but the codec gave no sound for most of them.
    void followHeard(const AudioBlock &block)
    {
        if (mp3Seek && mp3Seek->takeLandingCounted() && block.firstFrame != heardFrame) {
            landingCorrection += block.firstFrame - heardFrame;
            heardFrame = block.firstFrame;
        }
        heardFrame += block.frameCount();
    }

    // The MPEG audio codec labels a frame with the rate of the frame it decoded before and takes
    // the frame's own rate only once decoded: the first frame after a change of rate (joined
    // files, a seek back across one, header-shaped bytes of another rate in a damaged file) would
    // be resampled from the wrong rate and its time stretched. Its context holds the right one.
    int frameSampleRate() const
    {
        switch (codecContext->codec_id) {
        case AV_CODEC_ID_MP1:
        case AV_CODEC_ID_MP2:
        case AV_CODEC_ID_MP3:
            return codecContext->sample_rate;
        default:
            return frame->sample_rate > 0 ? frame->sample_rate : codecContext->sample_rate;
        }
    }

    // The codec drops the samples the container marks as the encoder's start padding (a packet's
    // skip, given again after a seek to the start) from the frames it decodes next, and a flush
    // keeps what is left of that count: left over where the stream ended or its frames failed to
    // decode before as many samples came, it would cut the sound after the next seek. The first
    // packet after a seek always tells the codec its own skip, none if it has none.
    void clearPendingSkip()
    {
        if (!std::exchange(skipPending, false) || av_packet_get_side_data(packet, AV_PKT_DATA_SKIP_SAMPLES, nullptr))
            return;
        if (uint8_t *skip = av_packet_new_side_data(packet, AV_PKT_DATA_SKIP_SAMPLES, 10))
            std::memset(skip, 0, 10);
    }

    // Converts the decoded frame into the block; false when the whole frame lies before a seek
    // target and was dropped.
    bool convertFrame(AudioBlock &block)
    {
        const int64_t timestamp = frame->best_effort_timestamp;
        if (timestamp != AV_NOPTS_VALUE)
            nextFrame = toFrames(timestamp - startTime());
        const qint64 first = nextFrame;
        const int sampleRate = frameSampleRate();
        frame->sample_rate = sampleRate;
        if (!resamplerFits(*frame) && !buildResampler(frame->ch_layout, frame->format, sampleRate))
            return false;
        const int capacity = swr_get_out_samples(resampler, frame->nb_samples);
        block.format = format;
        block.samples.resize(size_t(std::max(capacity, 0)) * kOutputChannels);
        auto *output = reinterpret_cast<uint8_t *>(block.samples.data());
        const int converted = swr_convert(resampler, &output, capacity,
                                          const_cast<const uint8_t **>(frame->extended_data), frame->nb_samples);
        block.samples.resize(size_t(std::max(converted, 0)) * kOutputChannels);
        silenceNonFinite(block.samples);
        nextFrame += block.frameCount();
        block.firstFrame = first;
        if (dropUntilFrame) {
            if (first + block.frameCount() <= *dropUntilFrame)
                return false;
            if (first < *dropUntilFrame) {
                const qint64 skip = *dropUntilFrame - first;
                block.samples.erase(block.samples.begin(), block.samples.begin() + skip * kOutputChannels);
                block.firstFrame = *dropUntilFrame;
            }
            dropUntilFrame.reset();
        }
        return block.frameCount() > 0;
    }
};

class FfmpegAudioDecoder final : public AudioDecoder
{
public:
    explicit FfmpegAudioDecoder(std::unique_ptr<State> state)
        : m_state(std::move(state))
    {
    }

    AudioFormat format() const override;
    std::optional<qint64> durationFrames() const override;
    bool lengthComesLater() const override;
    ReadResult read(AudioBlock &block) override;
    bool seek(qint64 frame) override;
    QString errorText() const override;
    qint64 takeLandingCorrection() override;

private:
    std::unique_ptr<State> m_state;
};

} // namespace

std::unique_ptr<AudioDecoder> openFfmpegDecoder(std::shared_ptr<ByteSource> source, AudioDecoder::Length length,
                                                QString *errorText)
{
    FfmpegInput::configure();
    auto state = std::make_unique<State>();
    state->source = std::move(source);
    state->packet = av_packet_alloc();
    state->frame = av_frame_alloc();
    const auto failure = [&state, errorText](const QString &decoderText) {
        // Bytes that never came make no format to recognise: the download's reason is the news.
        const QString reason = state->source->failureReason();
        if (errorText)
            *errorText = !reason.isEmpty() ? reason : !decoderText.isEmpty() ? decoderText : QStringLiteral("无法识别的音频格式");
        return nullptr;
    };
    if (!state->packet || !state->frame || !state->openInput(length))
        return failure({});
    if (!state->openStream())
        return failure(state->errorText);
    state->startMp3Seek();
    state->measureDuration();
    return std::make_unique<FfmpegAudioDecoder>(std::move(state));
}

AudioFormat FfmpegAudioDecoder::format() const
{
    return m_state->format;
}

std::optional<qint64> FfmpegAudioDecoder::durationFrames() const
{
    return m_state->durationFrames;
}

bool FfmpegAudioDecoder::lengthComesLater() const
{
    return m_state->lengthComesLater && !m_state->durationFrames;
}

QString FfmpegAudioDecoder::errorText() const
{
    return m_state->errorText;
}

AudioDecoder::ReadResult FfmpegAudioDecoder::read(AudioBlock &block)
{
    State &s = *m_state;
    int badPackets = 0;
    for (;;) {
        const int received = avcodec_receive_frame(s.codecContext, s.frame);
        if (received == 0) {
            const bool kept = s.convertFrame(block);
            av_frame_unref(s.frame);
            if (kept) {
                s.followHeard(block);
                s.countStreamedMp3();
                return ReadResult::Block;
            }
            continue;
        }
        if (received == AVERROR_EOF)
            return ReadResult::EndOfStream;
        if (received != AVERROR(EAGAIN))
            break;
        if (s.draining) {
            avcodec_send_packet(s.codecContext, nullptr);
            continue;
        }
        const int demuxed = s.nextPacket();
        if (demuxed == AVERROR_EOF) {
            s.draining = true;
            avcodec_send_packet(s.codecContext, nullptr);
            continue;
        }
        if (demuxed < 0) {
            const QString reason = s.source->failureReason();
            s.errorText = reason.isEmpty() ? QStringLiteral("读取音频数据失败") : reason;
            return ReadResult::Failed;
        }
        if (s.packet->stream_index != s.streamIndex) {
            av_packet_unref(s.packet);
            continue;
        }
        s.clearPendingSkip();
        const int sent = avcodec_send_packet(s.codecContext, s.packet);
        av_packet_unref(s.packet);
        if (sent < 0 && sent != AVERROR(EAGAIN)) {
            if (++badPackets > kMaxConsecutiveBadPackets)
                break;
        } else {
            badPackets = 0;
        }
    }
    s.errorText = QStringLiteral("音频数据已损坏，无法解码");
    return ReadResult::Failed;
}

qint64 FfmpegAudioDecoder::takeLandingCorrection()
{
    return std::exchange(m_state->landingCorrection, 0);
}

bool FfmpegAudioDecoder::seek(qint64 frame)
{
    State &s = *m_state;
    frame = std::max<qint64>(frame, 0);
    const AVStream *stream = s.formatContext->streams[s.streamIndex];
    int64_t timestamp = av_rescale_q(frame, AVRational{1, s.format.sampleRate}, s.timeBase);
    if (stream->start_time != AV_NOPTS_VALUE)
        timestamp += stream->start_time;
    if (!s.seekTo(timestamp))
        return false;
    avcodec_flush_buffers(s.codecContext);
    if (s.resampler)
        swr_init(s.resampler);
    s.draining = false;
    s.skipPending = true;
    s.nextFrame = frame;
    s.dropUntilFrame = frame;
    s.heardFrame = frame;
    s.landingCorrection = 0;
    return true;
}
