#pragma once

#include "platform/audio/ByteSource.h"
#include "platform/audio/GrowingFile.h"

#include <QFile>

#include <atomic>
#include <memory>

// Decoder input read from a file while a download still writes it: a read waits until the bytes
// it wants are on disk, a seek past them is allowed and the next read waits for them. Several
// sources may read one growing file. The file is opened by the constructor, so it may be renamed
// (into the cache) while it is read.
class GrowingFileByteSource : public ByteSource
{
public:
    explicit GrowingFileByteSource(std::shared_ptr<GrowingFile> file);

    qint64 read(char *data, qint64 maxSize) override;
    bool seek(qint64 position) override;
    qint64 size() const override;
    bool isLocalFile() const override { return false; }
    void abort() override;
    QString failureReason() const override { return m_file->failureReason(); }

private:
    std::shared_ptr<GrowingFile> m_file;
    QFile m_reader;
    qint64 m_position = 0;
    std::atomic<bool> m_aborted = false;
};
