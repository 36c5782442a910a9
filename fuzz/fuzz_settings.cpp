// The settings file, read at every start before anything else. What must hold: the store opened on
// a readable file holds exactly what the file reader read, and what the store then writes reads
// back the same. The file lies in a memory folder.
#include "FuzzSupport.h"

#include "platform/DefaultsFileReader.h"
#include "platform/DefaultsStore.h"

#include <QDataStream>

namespace {

// The values in their stored form: equal bytes are equal values, a NaN included.
QByteArray storedForm(const QVariantMap &values)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << values;
    return bytes;
}

QVariantMap valuesOf(const DefaultsStore &store)
{
    QVariantMap values;
    for (const QString &key : store.keys())
        values.insert(key, store.value(key));
    return values;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::quiet();
    const QByteArray content = FuzzSupport::bytes(data, size);
    const std::optional<QVariantMap> read = DefaultsFileReader::read(content);
    if (!read)
        return 0;
    const QString path = FuzzSupport::writeFile(QStringLiteral("settings/defaults.dat"), content);
    QVariantMap opened;
    {
        DefaultsStore store(path);
        opened = valuesOf(store);
        FuzzSupport::require(storedForm(opened) == storedForm(*read));
        // One change makes the store write the whole file.
        store.setValue(QStringLiteral("fuzz/written"), true);
    }
    opened.insert(QStringLiteral("fuzz/written"), true);
    const DefaultsStore reopened(path);
    FuzzSupport::require(storedForm(valuesOf(reopened)) == storedForm(opened));
    return 0;
}
