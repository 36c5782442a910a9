#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>

// What every fuzz target shares: the input as bytes, a private folder for inputs that must be
// files, and silence (the readers log every fault they meet, which would drown the fuzzer).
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

// A folder that lives as long as the fuzzing run.
inline const QTemporaryDir &folder()
{
    static const QTemporaryDir directory;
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

} // namespace FuzzSupport
