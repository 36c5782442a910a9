/*
 * Records played samples into a float WAV file. startOutput checks that the partial file can be
 * created and starts a thread; the thread writes a header with zero size and then every frame it
 * pulls, a tenth of a second at a time. stopOutput ends the thread, rewrites the header with the
 * byte count the thread left, and moves the partial file to the final name, replacing any file
 * already there.
 */
#include "platform/audio/WavSink.h"

#include "platform/LogCategories.h"

#include <QDebug>
#include <QFile>
#include <QtEndian>

#include <cstdio>
#include <vector>

namespace {

constexpr int kHeaderBytes = 44;

QByteArray wavHeader(const AudioFormat &format, qint64 dataBytes)
{
    QByteArray header(kHeaderBytes, '\0');
    char *h = header.data();
    const auto put32 = [h](int offset, quint32 value) { qToLittleEndian(value, h + offset); };
    const auto put16 = [h](int offset, quint16 value) { qToLittleEndian(value, h + offset); };
    std::memcpy(h, "RIFF", 4);
    // The RIFF size counts everything after its own 8 bytes: the remaining 36 header bytes plus
    // the data.
    put32(4, quint32(36 + dataBytes));
    std::memcpy(h + 8, "WAVEfmt ", 8);
    put32(16, 16);
    put16(20, 3); // IEEE float
    put16(22, quint16(format.channelCount));
    put32(24, quint32(format.sampleRate));
    // Byte rate and block align take 4 bytes per sample for 32-bit float; stereo at 48000 Hz gives
    // 384000 and 8.
    put32(28, quint32(format.sampleRate * format.channelCount * 4));
    put16(32, quint16(format.channelCount * 4));
    put16(34, 32);
    std::memcpy(h + 36, "data", 4);
    put32(40, quint32(dataBytes));
    return header;
}

QString partialPath(const QString &path)
{
    return path + QStringLiteral(".part");
}

} // namespace

WavSink::WavSink(QString path)
    : m_path(std::move(path))
{
}

WavSink::~WavSink()
{
    close();
}

bool WavSink::startOutput(const AudioFormat &format, QString *errorText)
{
    // Opening and closing here reports an unwritable path to the caller at once, not only inside
    // the thread.
    std::FILE *probe = std::fopen(QFile::encodeName(partialPath(m_path)).constData(), "wb");
    if (!probe) {
        if (errorText)
            *errorText = QStringLiteral("无法写入音频文件");
        return false;
    }
    std::fclose(probe);
    m_fileFormat = format;
    m_dataBytes = 0;
    m_running.store(true);
    // The thread stores its byte count into m_dataBytes only as it ends; stopOutput reads it after
    // the join.
    m_thread = std::thread([this, format] { run(format, &m_dataBytes); });
    return true;
}

void WavSink::stopOutput()
{
    m_running.store(false);
    wakeOutput();
    if (m_thread.joinable())
        m_thread.join();
    QFile file(partialPath(m_path));
    if (!file.open(QIODevice::ReadWrite) || !file.seek(0) || file.write(wavHeader(m_fileFormat, m_dataBytes)) != kHeaderBytes) {
        qCWarning(lcPlayer) << "WAV output could not be finished:" << file.errorString();
        return;
    }
    file.close();
    // The final name appears only once the header is whole; a failed header write leaves the data
    // under the .part name.
    QFile::remove(m_path);
    QFile::rename(partialPath(m_path), m_path);
}

void WavSink::run(AudioFormat format, qint64 *dataBytes)
{
    std::FILE *file = std::fopen(QFile::encodeName(partialPath(m_path)).constData(), "wb");
    if (!file)
        return;
    const QByteArray header = wavHeader(format, 0);
    std::fwrite(header.constData(), 1, size_t(header.size()), file);
    std::vector<float> scratch(size_t(format.sampleRate / 10) * size_t(format.channelCount));
    const qsizetype chunkFrames = format.sampleRate / 10;
    qint64 written = 0;
    // Drains what is still queued after the stop request too, so nothing written is lost.
    for (;;) {
        // Running is read before the pull, so the loop ends only after a pull comes back empty
        // with the stop already seen: frames queued before the stop still reach the file.
        const bool running = m_running.load(std::memory_order_relaxed);
        const qsizetype got = pullAvailable(scratch.data(), chunkFrames);
        if (got > 0) {
            const size_t bytes = size_t(got * format.channelCount) * sizeof(float);
            written += qint64(std::fwrite(scratch.data(), 1, bytes, file));
            continue;
        }
        if (!running)
            break;
        if (!waitWhilePaused(m_running))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::fclose(file);
    *dataBytes = written;
}
