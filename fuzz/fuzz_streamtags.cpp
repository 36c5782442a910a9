// The tag pass over a streamed WebDAV file (StreamTagPass) and the picture blocks it takes covers
// from (PictureDataDecoder). The input is a list of tag items, each a key chosen by its first byte,
// a flag byte and a length-prefixed value, and is also read whole as a FLAC picture block. What
// must hold: a picture block gives only bytes that lie within it.
#include "FuzzSupport.h"

#include "platform/MetadataReader.h"
#include "services/tags/PictureDataDecoder.h"
#include "services/tags/StreamTagPass.h"
#include "services/tags/StreamTags.h"

#include <QtEndian>

namespace {

struct Key
{
    const char *identifier;
    const char *commonKey;
};

// Keys as the reader gives them for the formats a WebDAV folder holds.
constexpr Key kKeys[] = {
    {"id3/TIT2", "title"}, {"id3/TPE1", "artist"}, {"id3/TALB", "albumName"}, {"id3/APIC", "artwork"},
    {"id3/USLT", ""}, {"id3/SYLT", ""}, {"xiph/TITLE", "title"}, {"xiph/ARTIST", "artist"},
    {"xiph/ALBUM", "albumName"}, {"xiph/METADATA_BLOCK_PICTURE", "artwork"}, {"xiph/LYRICS", ""},
    {"xiph/UNSYNCEDLYRICS", ""}, {"itsk/%A9nam", "title"}, {"itsk/covr", "artwork"}, {"itsk/%A9lyr", ""},
    {"", "creator"}, {"ape/Cover Art (Front)", "artwork"}, {"riff/INAM", "title"},
};

AssetMetadata itemsOf(const QByteArray &input)
{
    AssetMetadata asset;
    asset.duration = input.isEmpty() ? 0.0 : double(quint8(input.front())) * 7.5;
    QList<MetadataItem> common;
    QList<MetadataItem> all;
    qsizetype at = 0;
    while (at + 4 <= input.size()) {
        const Key &key = kKeys[quint8(input[at]) % std::size(kKeys)];
        const quint8 flags = quint8(input[at + 1]);
        const qsizetype length = std::min<qsizetype>(qFromBigEndian<quint16>(input.constData() + at + 2), input.size() - at - 4);
        const QByteArray value = input.mid(at + 4, length);
        at += 4 + length;
        MetadataItem item{QLatin1String(key.identifier), QLatin1String(key.commonKey), std::nullopt, std::nullopt};
        if (flags & 1)
            item.stringValue = QString::fromUtf8(value);
        if (flags & 2)
            item.dataValue = value;
        ((flags & 4) && !item.commonKey.isEmpty() ? common : all).append(item);
    }
    asset.commonMetadata = common;
    asset.metadata = all;
    return asset;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::quiet();
    const QByteArray input = FuzzSupport::bytes(data, size);
    if (const std::optional<StreamTags> tags = StreamTagPass::collect(itemsOf(input))) {
        const Song song(Song::Source::WebDAV, QStringLiteral("webdav_1"), QStringLiteral("曲"), QStringLiteral("人"), QStringLiteral("集"),
                        QStringLiteral("album"), 0.0, 0, QDateTime(), std::nullopt, std::nullopt);
        tags->appliedTo(song);
    }
    if (const std::optional<QByteArray> picture = PictureDataDecoder::flacPictureData(input))
        FuzzSupport::require(picture->size() <= input.size() && input.contains(*picture));
    PictureDataDecoder::decode(QStringLiteral("METADATA_BLOCK_PICTURE"), QStringLiteral("metadata_block_picture"), input);
    PictureDataDecoder::decode(QStringLiteral("APIC"), QStringLiteral("apic"), input);
    return 0;
}
