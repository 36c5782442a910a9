// The LRC parser: every lyrics text from a file, a tag or a server goes through it.
#include "FuzzSupport.h"

#include "models/LyricLine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(FuzzSupport::bytes(data, size));
    const QList<LyricLine> lines = LyricLine::parse(text);
    LyricLine::isLrcFormat(text);
    // Lines come out in time order: a parser that breaks that breaks the lyrics view.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (lines[i].timeMs() < lines[i - 1].timeMs())
            __builtin_trap();
    }
    return 0;
}
