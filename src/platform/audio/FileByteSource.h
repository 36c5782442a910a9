#pragma once

#include "platform/audio/ByteSource.h"

#include <QFile>
#include <QString>

#include <atomic>

// A local file as decoder input. Opened by the constructor; check isOpen().
class FileByteSource : public ByteSource
{
public:
    explicit FileByteSource(const QString &path);

    bool isOpen() const { return m_file.isOpen(); }
    // Why the file did not open, in Chinese.
    QString failureText() const;

    qint64 read(char *data, qint64 maxSize) override;
    bool seek(qint64 position) override;
    qint64 size() const override;
    bool isLocalFile() const override { return true; }
    qint64 bytesAtHand() const override { return size(); }
    std::shared_ptr<ByteSource> anotherReader() const override;
    // Makes every later read fail, so that a decoder probing a large file gives up at once.
    void abort() override { m_aborted.store(true, std::memory_order_relaxed); }

private:
    QFile m_file;
    std::atomic<bool> m_aborted{false};
};
