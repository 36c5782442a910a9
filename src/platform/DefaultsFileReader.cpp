/*
 * Parses a settings file with one Reader, which wraps the bytes in a read-only QBuffer and a
 * QDataStream at a fixed stream version. read() checks the magic text and the format version, then
 * asks mapValue for the top map. variant dispatches on the stored type id to plain, stringList,
 * list or map, and each nested read goes one depth deeper. A single failure flag, set by count or
 * fail, makes ok() false together with a bad stream status, so every later step stops and read
 * returns nothing. The values are kept only when the stream is still good and every byte was used.
 */
#include "platform/DefaultsFileReader.h"

#include <QBuffer>
#include <QDataStream>
#include <QStringList>

namespace {

// Must match the version DefaultsStore writes with, since another version may lay out the same
// types differently.
constexpr QDataStream::Version kStreamVersion = QDataStream::Qt_6_4;
// The least a variant takes in the stream: its type, its null flag and one byte of value.
constexpr qint64 kSmallestVariant = 4 + 1 + 1;
// A string is at least its length.
constexpr qint64 kSmallestString = 4;

class Reader
{
public:
    explicit Reader(const QByteArray &bytes)
    {
        m_buffer.setData(bytes);
        m_buffer.open(QIODevice::ReadOnly);
        m_stream.setDevice(&m_buffer);
        m_stream.setVersion(kStreamVersion);
    }

    bool ok() const { return !m_failed && m_stream.status() == QDataStream::Ok; }
    bool atEnd() const { return m_buffer.atEnd(); }

    QDataStream &stream() { return m_stream; }

    // A count that the bytes left can hold, each element taking at least elementBytes.
    std::optional<quint32> count(qint64 elementBytes)
    {
        quint32 n = 0;
        m_stream >> n;
        // Example: with 10 bytes left and elementBytes 6, at most 10 / 6 = 1 element fits, so a
        // count of 2 fails before any loop or reserve uses it.
        if (!ok() || qint64(n) > m_buffer.bytesAvailable() / elementBytes) {
            m_failed = true;
            return std::nullopt;
        }
        return n;
    }

    std::optional<QVariant> variant(int depth)
    {
        // The top map's values are read at depth 1, so a nested list or map past kMaximumDepth
        // fails the whole read instead of recursing further.
        if (depth > DefaultsFileReader::kMaximumDepth)
            return fail<QVariant>();
        quint32 type = 0;
        qint8 isNull = 0;
        // The null flag is read only to step over it; the value is read from its bytes either way.
        m_stream >> type >> isNull;
        if (!ok())
            return std::nullopt;
        switch (type) {
        case QMetaType::Bool:
            return plain<bool>();
        case QMetaType::LongLong:
            return plain<qint64>();
        case QMetaType::Double:
            return plain<double>();
        case QMetaType::QString:
            return plain<QString>();
        case QMetaType::QByteArray:
            return plain<QByteArray>();
        case QMetaType::QStringList:
            return stringList();
        case QMetaType::QVariantList:
            return list(depth);
        case QMetaType::QVariantMap:
            return map(depth);
        // Any other type id fails, even one Qt could build, so no unlisted type is ever created.
        default:
            return fail<QVariant>();
        }
    }

    std::optional<QVariantMap> mapValue(int depth)
    {
        // Each entry takes at least a string length plus the smallest variant, 4 + 6 = 10 bytes,
        // which bounds the count.
        const std::optional<quint32> n = count(kSmallestString + kSmallestVariant);
        if (!n)
            return std::nullopt;
        QVariantMap values;
        for (quint32 i = 0; i < *n; ++i) {
            QString key;
            m_stream >> key;
            // The value is read only when the key read well, and either failure sets the flag and
            // ends the map.
            std::optional<QVariant> value = ok() ? variant(depth + 1) : std::nullopt;
            if (!value)
                return fail<QVariantMap>();
            // A repeated key keeps the later value, because insert replaces.
            values.insert(key, std::move(*value));
        }
        return values;
    }

private:
    template <typename T>
    std::optional<T> fail()
    {
        // The flag keeps ok() false even while the stream reports Ok, as for an unknown type id or
        // an oversized count.
        m_failed = true;
        return std::nullopt;
    }

    template <typename T>
    std::optional<QVariant> plain()
    {
        T value{};
        m_stream >> value;
        // A short read leaves the stream status bad, so a truncated value gives nothing rather
        // than a default.
        return ok() ? std::optional<QVariant>(QVariant::fromValue(std::move(value))) : std::nullopt;
    }

    std::optional<QVariant> stringList()
    {
        const std::optional<quint32> n = count(kSmallestString);
        if (!n)
            return std::nullopt;
        QStringList strings;
        // The reserve is bounded by count, which allowed at most one string per four bytes left.
        strings.reserve(*n);
        // The loop stops at the first bad read, and the list is returned only when every string
        // was read.
        for (quint32 i = 0; i < *n && ok(); ++i) {
            QString text;
            m_stream >> text;
            strings.append(std::move(text));
        }
        return ok() ? std::optional<QVariant>(strings) : std::nullopt;
    }

    std::optional<QVariant> list(int depth)
    {
        const std::optional<quint32> n = count(kSmallestVariant);
        if (!n)
            return std::nullopt;
        QVariantList items;
        items.reserve(*n);
        for (quint32 i = 0; i < *n; ++i) {
            std::optional<QVariant> item = variant(depth + 1);
            // Every path that gives nothing has already set the flag or left the stream bad, so no
            // flag is set here.
            if (!item)
                return std::nullopt;
            items.append(std::move(*item));
        }
        return QVariant(std::move(items));
    }

    std::optional<QVariant> map(int depth)
    {
        std::optional<QVariantMap> values = mapValue(depth);
        return values ? std::optional<QVariant>(std::move(*values)) : std::nullopt;
    }

    QBuffer m_buffer;
    QDataStream m_stream;
    // Set once and never cleared: ok() stays false for the rest of the reading.
    bool m_failed = false;
};

} // namespace

const QByteArray &DefaultsFileReader::magic()
{
    static const QByteArray text = QByteArrayLiteral("LYRABOX-DEFAULTS");
    return text;
}

std::optional<QVariantMap> DefaultsFileReader::read(const QByteArray &bytes)
{
    Reader reader(bytes);
    QByteArray fileMagic;
    qint32 version = 0;
    // The magic is read as a length-prefixed byte array; a length past the end leaves the stream
    // bad, and other bytes fail the compare.
    reader.stream() >> fileMagic >> version;
    if (!reader.ok() || fileMagic != magic() || version != kFormatVersion)
        return std::nullopt;
    std::optional<QVariantMap> values = reader.mapValue(0);
    // Bytes left over after the map also make the file unreadable.
    if (!values || !reader.ok() || !reader.atEnd())
        return std::nullopt;
    return values;
}
