#pragma once

#include <QByteArray>
#include <QVariantMap>

#include <optional>

// Reads the settings file that DefaultsStore writes: a magic text, a format version and one map
// of values in Qt's data-stream form. Only the types the store documents are read (bool, 64-bit
// integer, double, string, bytes, string list, and lists and maps of these), lists and maps nest
// at most kMaximumDepth deep, and every count must fit the bytes left; anything else, or bytes
// after the map, makes the whole file unreadable. Unlike Qt's own variant reading, no type of
// another kind is ever created and nothing recurses or reserves without a bound, so a damaged
// or hostile file cannot crash the start. Pure function, any thread.
class DefaultsFileReader
{
public:
    static constexpr int kMaximumDepth = 32;

    static const QByteArray &magic();
    static constexpr qint32 kFormatVersion = 1;

    // The stored values, or nothing when the bytes are not a readable settings file.
    static std::optional<QVariantMap> read(const QByteArray &bytes);
};
