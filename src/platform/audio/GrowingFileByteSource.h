#pragma once

#include "platform/audio/ByteSource.h"
#include "platform/audio/GrowingFile.h"

#include <QFile>

#include <atomic>
#include <memory>

// Decoder input read from a file while a download still writes it: a read waits until the bytes
// it wants are on disk, a seek past them is allowed and the next read waits for them. Several
// sources may read one growing file, each on its own thread. The file is opened by the first
// constructor and shared with anotherReader()s, so it may be renamed (into the cache) while it is
// read.
class GrowingFileByteSource : public ByteSource
{
public:
    explicit GrowingFileByteSource(std::shared_ptr<GrowingFile> file);
    // Another reader of the same open file.
    GrowingFileByteSource(std::shared_ptr<GrowingFile> file, std::shared_ptr<QFile> reader);

    qint64 read(char *data, qint64 maxSize) override;
    bool seek(qint64 position) override;
    qint64 size() const override;
    bool isLocalFile() const override { return false; }
    qint64 bytesAtHand() const override { return m_file->firstMissing(); }
    void abort() override;
    QString failureReason() const override { return m_file->failureReason(); }
    std::shared_ptr<ByteSource> anotherReader() const override;

private:
    std::shared_ptr<GrowingFile> m_file;
    // Read by position only (never through the handle's own offset), so readers may share it.
    std::shared_ptr<QFile> m_reader;
    qint64 m_position = 0;
    std::atomic<bool> m_aborted = false;
};
