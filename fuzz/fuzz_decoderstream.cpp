// The audio decoder reading a source that is not a local file (as a stream is): bytes handed over
// in memory, in pieces, through the tests' StreamByteBuffer, behind a download that catches up as
// the decoder reads, so that a seek may go past the bytes at hand.
#include "DecodeThrough.h"

#include "support/StreamByteBuffer.h"

#include <atomic>

namespace {

// A seek's range request brings any byte at once; the bytes in a row from the start (all that
// counting an MP3's frames may read) grow by a step with every read, as a download behind the
// reader does.
class CatchingUpDownload : public ByteSource
{
public:
    struct Shared
    {
        std::atomic<qint64> atHand{0};
        qint64 step = 0;
    };

    CatchingUpDownload(std::shared_ptr<Shared> shared, std::shared_ptr<ByteSource> reader)
        : m_shared(std::move(shared))
        , m_reader(std::move(reader))
    {
    }

    qint64 read(char *data, qint64 maxSize) override
    {
        m_shared->atHand += m_shared->step;
        return m_reader->read(data, maxSize);
    }
    bool seek(qint64 position) override { return m_reader->seek(position); }
    qint64 size() const override { return m_reader->size(); }
    bool isLocalFile() const override { return false; }
    qint64 bytesAtHand() const override { return std::min(m_shared->atHand.load(), m_reader->bytesAtHand()); }
    std::shared_ptr<ByteSource> anotherReader() const override
    {
        const std::shared_ptr<ByteSource> reader = m_reader->anotherReader();
        return reader ? std::make_shared<CatchingUpDownload>(m_shared, reader) : nullptr;
    }

private:
    std::shared_ptr<Shared> m_shared;
    std::shared_ptr<ByteSource> m_reader;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    auto buffer = std::make_shared<StreamByteBuffer>(static_cast<qint64>(size));
    const QByteArray bytes = FuzzSupport::bytes(data, size);
    // Arrives in two pieces, as a reply would; all of it is there before decoding starts, so the
    // decoder never waits for more.
    buffer->append(bytes.left(bytes.size() / 2));
    buffer->append(bytes.mid(bytes.size() / 2));
    buffer->finish();
    auto download = std::make_shared<CatchingUpDownload::Shared>();
    download->step = std::max<qint64>(qint64(size) / 64, 256);
    QString error;
    const std::unique_ptr<AudioDecoder> decoder =
        AudioDecoder::open(std::make_shared<CatchingUpDownload>(download, buffer), &error);
    if (decoder)
        decodeThrough(*decoder);
    return 0;
}
