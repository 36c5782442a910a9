#include "platform/MetadataReader.h"

#include "platform/audio/FfmpegInput.h"
#include "platform/audio/PacketDuration.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <taglib/apefile.h>
#include <taglib/apetag.h>
#include <taglib/attachedpictureframe.h>
#include <taglib/fileref.h>
#include <taglib/flacfile.h>
#include <taglib/id3v1tag.h>
#include <taglib/id3v2tag.h>
#include <taglib/infotag.h>
#include <taglib/mp4file.h>
#include <taglib/mpcfile.h>
#include <taglib/mpegfile.h>
#include <taglib/oggflacfile.h>
#include <taglib/opusfile.h>
#include <taglib/aifffile.h>
#include <taglib/speexfile.h>
#include <taglib/synchronizedlyricsframe.h>
#include <taglib/textidentificationframe.h>
#include <taglib/tpropertymap.h>
#include <taglib/trueaudiofile.h>
#include <taglib/unsynchronizedlyricsframe.h>
#include <taglib/vorbisfile.h>
#include <taglib/wavfile.h>
#include <taglib/wavpackfile.h>
#include <taglib/xiphcomment.h>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
}

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

namespace {

const QString kTitle = QStringLiteral("title");
const QString kArtist = QStringLiteral("artist");
const QString kCreator = QStringLiteral("creator");
const QString kAlbumName = QStringLiteral("albumName");
const QString kArtwork = QStringLiteral("artwork");

QString toQString(const TagLib::String &text)
{
    return QString::fromUtf8(text.toCString(true));
}

QByteArray toQByteArray(const TagLib::ByteVector &bytes)
{
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// Several values of one field (two artists): joined as ID3v2.4 frames are, so every tag format and every
// reader of the items gives the same text.
QString joinedValues(const TagLib::StringList &values)
{
    return toQString(values.toString(" / "));
}

MetadataItem textItem(const QString &identifier, const QString &commonKey, const QString &value)
{
    return MetadataItem{identifier, commonKey, value, std::nullopt};
}

MetadataItem dataItem(const QString &identifier, const QString &commonKey, const QByteArray &value)
{
    return MetadataItem{identifier, commonKey, std::nullopt, value};
}

// Looks a key up in a small table of (key, common key) pairs.
template <size_t N>
QString commonKeyFor(const QString &key, const std::pair<const char *, const QString *> (&table)[N],
                     Qt::CaseSensitivity sensitivity = Qt::CaseSensitive)
{
    for (const auto &[name, common] : table) {
        if (key.compare(QLatin1String(name), sensitivity) == 0)
            return *common;
    }
    return QString();
}

void collectId3v2(const TagLib::ID3v2::Tag *tag, QList<MetadataItem> &items)
{
    if (!tag)
        return;
    static const std::pair<const char *, const QString *> common[] = {
        {"TIT2", &kTitle}, {"TPE1", &kArtist}, {"TCOM", &kCreator}, {"TALB", &kAlbumName}, {"APIC", &kArtwork}};
    for (const TagLib::ID3v2::Frame *frame : tag->frameList()) {
        const QString frameId = QString::fromLatin1(frame->frameID().data(), static_cast<qsizetype>(frame->frameID().size()));
        const QString identifier = QStringLiteral("id3/") + frameId;
        const QString commonKey = commonKeyFor(frameId, common);
        if (const auto *picture = dynamic_cast<const TagLib::ID3v2::AttachedPictureFrame *>(frame)) {
            items.append(dataItem(identifier, commonKey, toQByteArray(picture->picture())));
        } else if (const auto *lyrics = dynamic_cast<const TagLib::ID3v2::UnsynchronizedLyricsFrame *>(frame)) {
            items.append(textItem(identifier, commonKey, toQString(lyrics->text())));
        } else if (const auto *synced = dynamic_cast<const TagLib::ID3v2::SynchronizedLyricsFrame *>(frame)) {
            QStringList lines;
            for (const auto &line : synced->synchedText())
                lines.append(toQString(line.text));
            items.append(textItem(identifier, commonKey, lines.join(QLatin1Char('\n'))));
        } else if (const auto *text = dynamic_cast<const TagLib::ID3v2::TextIdentificationFrame *>(frame);
                   text && !dynamic_cast<const TagLib::ID3v2::UserTextIdentificationFrame *>(frame)) {
            // ID3v2.4 keeps several values in one frame (two artists); TagLib's own text joins
            // them with a plain space, which reads as one name.
            items.append(textItem(identifier, commonKey, joinedValues(text->fieldList())));
        } else {
            items.append(textItem(identifier, commonKey, toQString(frame->toString())));
        }
    }
}

void collectId3v1(const TagLib::ID3v1::Tag *tag, QList<MetadataItem> &items)
{
    if (!tag || tag->isEmpty())
        return;
    const auto add = [&items](const char *key, const QString &commonKey, const QString &value) {
        if (!value.isEmpty())
            items.append(textItem(QStringLiteral("id3v1/") + QLatin1String(key), commonKey, value));
    };
    add("title", kTitle, toQString(tag->title()));
    add("artist", kArtist, toQString(tag->artist()));
    add("album", kAlbumName, toQString(tag->album()));
    if (tag->track() > 0)
        add("track", QString(), QString::number(tag->track()));
}

// MP4 atom names hold bytes such as 0xA9 (©) that are written as %XX.
QString mp4AtomKey(const TagLib::String &name)
{
    const TagLib::ByteVector bytes = name.data(TagLib::String::Latin1);
    QString key;
    for (const char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        if (value >= 0x20 && value < 0x7f && value != '%')
            key.append(QLatin1Char(static_cast<char>(value)));
        else
            key.append(QStringLiteral("%%1").arg(value, 2, 16, QLatin1Char('0')).toUpper());
    }
    return key;
}

void collectMp4(const TagLib::MP4::Tag *tag, QList<MetadataItem> &items)
{
    if (!tag)
        return;
    static const std::pair<const char *, const QString *> common[] = {
        {"%A9nam", &kTitle}, {"%A9ART", &kArtist}, {"%A9wrt", &kCreator}, {"%A9alb", &kAlbumName}, {"covr", &kArtwork}};
    const TagLib::MP4::ItemMap map = tag->itemMap();
    for (auto it = map.begin(); it != map.end(); ++it) {
        const QString key = mp4AtomKey(it->first);
        const QString identifier = QStringLiteral("itsk/") + key;
        const QString commonKey = commonKeyFor(key, common);
        const TagLib::MP4::Item &item = it->second;
        // TagLib keeps one kind of value per item and gives empty lists for the others.
        if (!item.toCoverArtList().isEmpty()) {
            items.append(dataItem(identifier, commonKey, toQByteArray(item.toCoverArtList().front().data())));
        } else if (!item.toStringList().isEmpty()) {
            items.append(textItem(identifier, commonKey, toQString(item.toStringList().toString(", "))));
        } else if (!item.toByteVectorList().isEmpty()) {
            items.append(dataItem(identifier, commonKey, toQByteArray(item.toByteVectorList().front())));
        } else if (key == QLatin1String("trkn") || key == QLatin1String("disk")) {
            items.append(textItem(identifier, commonKey,
                                  QStringLiteral("%1/%2").arg(item.toIntPair().first).arg(item.toIntPair().second)));
        } else {
            items.append(textItem(identifier, commonKey, QString::number(item.toInt())));
        }
    }
}

const QString kPictureKey = QStringLiteral("xiph/METADATA_BLOCK_PICTURE");

void collectFlacPictures(const TagLib::List<TagLib::FLAC::Picture *> &pictures, QList<MetadataItem> &items)
{
    for (const TagLib::FLAC::Picture *picture : pictures)
        items.append(dataItem(kPictureKey, kArtwork, toQByteArray(picture->data())));
}

void collectXiph(TagLib::Ogg::XiphComment *comment, QList<MetadataItem> &items)
{
    if (!comment)
        return;
    static const std::pair<const char *, const QString *> common[] = {
        {"TITLE", &kTitle}, {"ARTIST", &kArtist}, {"COMPOSER", &kCreator}, {"ALBUM", &kAlbumName}};
    const TagLib::Ogg::FieldListMap fields = comment->fieldListMap();
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        const QString field = toQString(it->first);
        items.append(textItem(QStringLiteral("xiph/") + field, commonKeyFor(field, common), joinedValues(it->second)));
    }
    collectFlacPictures(comment->pictureList(), items);
}

void collectInfo(const TagLib::RIFF::Info::Tag *tag, QList<MetadataItem> &items)
{
    if (!tag)
        return;
    static const std::pair<const char *, const QString *> common[] = {
        {"INAM", &kTitle}, {"IART", &kArtist}, {"IPRD", &kAlbumName}};
    const TagLib::RIFF::Info::FieldListMap fields = tag->fieldListMap();
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        const QString chunk = QString::fromLatin1(it->first.data(), static_cast<qsizetype>(it->first.size()));
        items.append(textItem(QStringLiteral("riff/") + chunk, commonKeyFor(chunk, common), toQString(it->second)));
    }
}

void collectApe(const TagLib::APE::Tag *tag, QList<MetadataItem> &items)
{
    if (!tag)
        return;
    static const std::pair<const char *, const QString *> common[] = {
        {"Title", &kTitle}, {"Artist", &kArtist}, {"Composer", &kCreator}, {"Album", &kAlbumName},
        {"Cover Art (Front)", &kArtwork}};
    const TagLib::APE::ItemListMap map = tag->itemListMap();
    for (auto it = map.begin(); it != map.end(); ++it) {
        const TagLib::APE::Item &item = it->second;
        const QString key = toQString(item.key());
        const QString identifier = QStringLiteral("apev/") + key;
        const QString commonKey = commonKeyFor(key, common, Qt::CaseInsensitive);
        if (item.type() == TagLib::APE::Item::Binary) {
            // A binary cover item is a file name, a zero byte and the picture.
            const QByteArray raw = toQByteArray(item.binaryData());
            const qsizetype nameEnd = raw.indexOf('\0');
            items.append(dataItem(identifier, commonKey, nameEnd < 0 ? raw : raw.mid(nameEnd + 1)));
        } else {
            items.append(textItem(identifier, commonKey, toQString(item.values().toString(", "))));
        }
    }
}

void collectProperties(const TagLib::File *file, QList<MetadataItem> &items)
{
    static const std::pair<const char *, const QString *> common[] = {
        {"TITLE", &kTitle}, {"ARTIST", &kArtist}, {"COMPOSER", &kCreator}, {"ALBUM", &kAlbumName}};
    const TagLib::PropertyMap properties = file->properties();
    for (auto it = properties.begin(); it != properties.end(); ++it) {
        const QString key = toQString(it->first);
        items.append(textItem(QStringLiteral("tag/") + key, commonKeyFor(key, common), joinedValues(it->second)));
    }
}

bool hasValue(const MetadataItem &item)
{
    return (item.stringValue && !item.stringValue->isEmpty()) || (item.dataValue && !item.dataValue->isEmpty());
}

// Adds the items of a further tag of the file after those of its main tag. Files often carry the
// same fields twice (an MP3 with ID3v2 and a 30-byte Latin-1 ID3v1 copy, a WAV with ID3v2 and
// RIFF INFO): the further tag's items stay in the list, but stand for a common field only when
// no earlier tag gave that field a value, so a truncated or "??" copy never replaces the full text.
template <typename Collect>
void addFurtherTag(QList<MetadataItem> &items, Collect collect)
{
    QSet<QString> given;
    for (const MetadataItem &item : std::as_const(items)) {
        if (!item.commonKey.isEmpty() && hasValue(item))
            given.insert(item.commonKey);
    }
    const qsizetype first = items.size();
    collect(items);
    for (qsizetype i = first; i < items.size(); ++i) {
        if (given.contains(items.at(i).commonKey))
            items[i].commonKey.clear();
    }
}

// Every tag the file carries, in the order a player would prefer them: the format's main tag
// first.
QList<MetadataItem> collectTagLibItems(TagLib::File *file)
{
    QList<MetadataItem> items;
    if (auto *mpeg = dynamic_cast<TagLib::MPEG::File *>(file)) {
        collectId3v2(mpeg->ID3v2Tag(), items);
        addFurtherTag(items, [mpeg](QList<MetadataItem> &list) { collectApe(mpeg->APETag(), list); });
        addFurtherTag(items, [mpeg](QList<MetadataItem> &list) { collectId3v1(mpeg->ID3v1Tag(), list); });
    } else if (auto *mp4 = dynamic_cast<TagLib::MP4::File *>(file)) {
        collectMp4(mp4->tag(), items);
    } else if (auto *flac = dynamic_cast<TagLib::FLAC::File *>(file)) {
        collectXiph(flac->xiphComment(), items);
        collectFlacPictures(flac->pictureList(), items);
        addFurtherTag(items, [flac](QList<MetadataItem> &list) { collectId3v2(flac->ID3v2Tag(), list); });
    } else if (auto *vorbis = dynamic_cast<TagLib::Ogg::Vorbis::File *>(file)) {
        collectXiph(vorbis->tag(), items);
    } else if (auto *opus = dynamic_cast<TagLib::Ogg::Opus::File *>(file)) {
        collectXiph(opus->tag(), items);
    } else if (auto *speex = dynamic_cast<TagLib::Ogg::Speex::File *>(file)) {
        collectXiph(speex->tag(), items);
    } else if (auto *oggFlac = dynamic_cast<TagLib::Ogg::FLAC::File *>(file)) {
        collectXiph(oggFlac->tag(), items);
    } else if (auto *wav = dynamic_cast<TagLib::RIFF::WAV::File *>(file)) {
        collectId3v2(wav->ID3v2Tag(), items);
        addFurtherTag(items, [wav](QList<MetadataItem> &list) { collectInfo(wav->InfoTag(), list); });
    } else if (auto *aiff = dynamic_cast<TagLib::RIFF::AIFF::File *>(file)) {
        collectId3v2(aiff->tag(), items);
    } else if (auto *trueAudio = dynamic_cast<TagLib::TrueAudio::File *>(file)) {
        collectId3v2(trueAudio->ID3v2Tag(), items);
    } else if (auto *ape = dynamic_cast<TagLib::APE::File *>(file)) {
        collectApe(ape->APETag(), items);
    } else if (auto *wavPack = dynamic_cast<TagLib::WavPack::File *>(file)) {
        collectApe(wavPack->APETag(), items);
    } else if (auto *musepack = dynamic_cast<TagLib::MPC::File *>(file)) {
        collectApe(musepack->APETag(), items);
    } else {
        collectProperties(file, items);
    }
    return items;
}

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

double durationOf(AVFormatContext *context)
{
    // A length guessed from the first bitrate (a VBR MP3 without a Xing header) is off by
    // seconds; the player measures the exact one, and so does the import.
    if (context->duration_estimation_method == AVFMT_DURATION_FROM_BITRATE) {
        const int stream = av_find_best_stream(context, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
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

void collectDictionary(const AVDictionary *dictionary, QList<MetadataItem> &items)
{
    static const std::pair<const char *, const QString *> common[] = {
        {"title", &kTitle}, {"artist", &kArtist}, {"composer", &kCreator}, {"album", &kAlbumName}};
    const AVDictionaryEntry *entry = nullptr;
    while ((entry = av_dict_get(dictionary, "", entry, AV_DICT_IGNORE_SUFFIX))) {
        const QString key = QString::fromUtf8(entry->key);
        items.append(textItem(QStringLiteral("ffmpeg/") + key, commonKeyFor(key, common, Qt::CaseInsensitive),
                              QString::fromUtf8(entry->value)));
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
            items.append(dataItem(QStringLiteral("ffmpeg/attached_pic"), kArtwork,
                                  QByteArray(reinterpret_cast<const char *>(picture.data), picture.size)));
        } else if (stream->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) {
            collectDictionary(stream->metadata, items);
        }
    }
    return items;
}

QList<MetadataItem> commonSubset(const QList<MetadataItem> &items)
{
    QList<MetadataItem> common;
    for (const MetadataItem &item : items) {
        if (!item.commonKey.isEmpty())
            common.append(item);
    }
    return common;
}

QString missingFileError(const QString &filePath)
{
    return QStringLiteral("文件不存在: %1").arg(filePath);
}

// TagLib's items; FFmpeg's, of the file as ffmpegMedia opens it, for a file TagLib has no reader
// for. ffmpegMedia gives nothing, and the reason, when FFmpeg cannot open the file either.
void readTagsInto(AssetMetadata &result, const QString &filePath,
                  const std::function<AVFormatContext *(QString *error)> &ffmpegMedia)
{
    TagLib::FileRef tagFile(QFile::encodeName(filePath).constData(), false);
    if (!tagFile.isNull()) {
        result.metadata = collectTagLibItems(tagFile.file());
    } else if (AVFormatContext *media = ffmpegMedia(&result.metadataError)) {
        result.metadata = collectFfmpegItems(media);
    } else {
        return;
    }
    result.commonMetadata = commonSubset(*result.metadata);
}

} // namespace

AssetMetadata MetadataReader::read(const QString &filePath)
{
    AssetMetadata result;
    const bool exists = QFileInfo(filePath).isFile();
    QString openError = exists ? QString() : missingFileError(filePath);
    FormatContext media = exists ? openMedia(filePath, &openError) : nullptr;
    if (media)
        result.duration = durationOf(media.get());
    else
        result.durationError = openError;
    readTagsInto(result, filePath, [&media, &openError](QString *error) {
        *error = openError;
        return media.get();
    });
    return result;
}

AssetMetadata MetadataReader::readTags(const QString &filePath)
{
    AssetMetadata result;
    if (!QFileInfo(filePath).isFile()) {
        result.metadataError = missingFileError(filePath);
        return result;
    }
    FormatContext media;
    readTagsInto(result, filePath, [&media, &filePath](QString *error) {
        media = openMedia(filePath, error);
        return media.get();
    });
    return result;
}
