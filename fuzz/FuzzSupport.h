#pragma once

#include "models/JsonResult.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>

// What every fuzz target shares: the input as bytes, a private folder for inputs that must be
// files (in memory where the machine has a memory file system, so a write costs no disk), an
// application object for readers that post to an event loop, silence (the readers log every fault
// they meet, which would drown the fuzzer) and the check that stops the run when a property that
// must hold of a result does not.
namespace FuzzSupport {

inline QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
}

inline void quiet()
{
    static const bool installed = [] {
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
        return true;
    }();
    Q_UNUSED(installed);
}

// The application object, made once; posted work is delivered with
// QCoreApplication::sendPostedEvents().
inline void application()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    Q_UNUSED(app);
}

// A folder that lives as long as the fuzzing run.
inline const QTemporaryDir &folder()
{
    static const QTemporaryDir directory(QDir(QStringLiteral("/dev/shm")).exists()
                                             ? QStringLiteral("/dev/shm/lyrabox-fuzz-XXXXXX")
                                             : QDir::tempPath() + QStringLiteral("/lyrabox-fuzz-XXXXXX"));
    return directory;
}

// Writes the input to a file of the given name in the private folder and gives its path.
inline QString writeFile(const QString &name, const QByteArray &content)
{
    const QString path = folder().filePath(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size())
        qFatal("fuzz: cannot write %s", qPrintable(path));
    return path;
}

// Stops the run with the input kept as a crash when what must hold of a result does not.
inline void require(bool holds)
{
    if (!holds)
        __builtin_trap();
}

// A decoded picture is null or fits the side it was asked for.
inline void requireWithin(const QImage &image, int side)
{
    require(image.isNull() || (image.width() <= side && image.height() <= side));
}

// A path is the folder itself or lies below it (both absolute and clean).
inline bool isInside(const QString &path, const QString &folderPath)
{
    const QString clean = QDir::cleanPath(path);
    const QString base = QDir::cleanPath(folderPath);
    return clean == base || clean.startsWith(base.endsWith(u'/') ? base : base + u'/');
}

// The JSON a record writes, whether its writer can fail or not.
inline std::optional<QJsonObject> written(const QJsonObject &json)
{
    return json;
}

template <typename T>
std::optional<QJsonObject> written(const JsonResult<T> &json)
{
    return json.ok() ? std::optional<QJsonObject>(json.value()) : std::nullopt;
}

// A record read from stored JSON writes again, and what it writes reads back to a record that
// writes the very same JSON: a stored value read back equals what was written. read takes the
// written JSON object as bytes and gives a JsonResult of the record.
template <typename Record, typename Read>
void requireRoundTrip(const Record &record, Read read)
{
    const std::optional<QJsonObject> first = written(record.toJson());
    if (!first)
        return;
    const auto again = read(QJsonDocument(*first).toJson(QJsonDocument::Compact));
    require(again.ok());
    const std::optional<QJsonObject> second = written(again.value().toJson());
    require(second && *second == *first);
}

} // namespace FuzzSupport
