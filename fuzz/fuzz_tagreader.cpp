// The tag reader (TagLib, FFmpeg for the rest) on a file of any content. The first byte picks the
// file's extension, which decides the reader TagLib takes.
#include "FuzzSupport.h"

#include "platform/MetadataReader.h"
#include "services/import/TagExtractor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::quiet();
    if (size == 0)
        return 0;
    static const char *const extensions[] = {"mp3", "flac", "m4a", "ogg", "opus", "wav", "aiff", "ape", "wv", "mpc"};
    const char *extension = extensions[data[0] % (sizeof(extensions) / sizeof(extensions[0]))];
    const QString path = FuzzSupport::writeFile(QStringLiteral("tagged.") + QLatin1String(extension),
                                                FuzzSupport::bytes(data + 1, size - 1));
    const AssetMetadata metadata = MetadataReader::read(path);
    // What the import makes of the same tags, side files included.
    TagExtractor(FuzzSupport::folder().filePath(QStringLiteral("metadata")))
        .songFromMetadata(metadata, path, QStringLiteral("tagged.") + QLatin1String(extension));
    return 0;
}
