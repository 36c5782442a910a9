// The tag reader (TagLib, FFmpeg for the rest) on a file of any content. The first byte picks the
// file's extension, which decides the reader TagLib takes. What must hold: no item holds more than
// the file does (a size field that lies makes no value larger than the bytes behind it), and an
// ID3v1 field no more than the 30 bytes the tag has room for.
#include "FuzzSupport.h"

#include "platform/MetadataReader.h"
#include "services/import/TagExtractor.h"

namespace {

constexpr qsizetype kId3v1FieldBytes = 30;

void requireWithinCaps(const std::optional<QList<MetadataItem>> &items, qsizetype fileBytes)
{
    for (const MetadataItem &item : items.value_or(QList<MetadataItem>())) {
        // A character takes at least one byte in every text encoding a tag uses.
        if (item.stringValue) {
            FuzzSupport::require(item.stringValue->size() <= fileBytes);
            if (item.identifier.startsWith(QLatin1String("id3v1/")))
                FuzzSupport::require(item.stringValue->size() <= kId3v1FieldBytes);
        }
        if (item.dataValue)
            FuzzSupport::require(item.dataValue->size() <= fileBytes);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::quiet();
    if (size == 0)
        return 0;
    static const char *const extensions[] = {"mp3", "flac", "m4a", "ogg", "opus", "wav", "aiff", "ape", "wv", "mpc"};
    const char *extension = extensions[data[0] % (sizeof(extensions) / sizeof(extensions[0]))];
    const QByteArray content = FuzzSupport::bytes(data + 1, size - 1);
    const QString path = FuzzSupport::writeFile(QStringLiteral("tagged.") + QLatin1String(extension), content);
    const AssetMetadata metadata = MetadataReader::read(path);
    requireWithinCaps(metadata.metadata, content.size());
    requireWithinCaps(metadata.commonMetadata, content.size());
    // What the import makes of the same tags, side files included.
    TagExtractor(FuzzSupport::folder().filePath(QStringLiteral("metadata")))
        .songFromMetadata(metadata, path, QStringLiteral("tagged.") + QLatin1String(extension));
    return 0;
}
