#include "platform/audio/GrowingFile.h"

namespace {
// A reader this close behind a writer's next byte waits for it: the bytes are on their way, and
// a new request would cost more than they take to arrive.
constexpr qint64 kWaitingDistance = 64 * 1024;
// A reader's second range and those after start this far before the byte asked for: a demuxer
// searching for a frame steps back a few KB from where it looked (FFmpeg's search in a FLAC without
// seek table steps back 4 KB at a time, and reads backwards from the end in doubling steps for the
// last timestamp), each step another request otherwise. A first range (an index at the end, a
// seek with a table) starts right at its byte.
constexpr qint64 kLookBehind = 8 * 1024;
} // namespace

GrowingFile::GrowingFile(QString path, qint64 expectedSize)
    : m_path(std::move(path))
    , m_expectedSize(expectedSize)
{
}

void GrowingFile::setExpectedSize(qint64 size)
{
    std::lock_guard lock(m_mutex);
    m_expectedSize = size;
}

void GrowingFile::grew(qint64 bytesOnDisk)
{
    {
        std::lock_guard lock(m_mutex);
        m_downloaded = bytesOnDisk;
        addSpan(0, bytesOnDisk);
    }
    m_changed.notify_all();
}

void GrowingFile::finish()
{
    {
        std::lock_guard lock(m_mutex);
        m_finished = true;
        if (m_expectedSize < 0)
            m_expectedSize = m_downloaded;
        m_range.reset();
    }
    m_changed.notify_all();
}

void GrowingFile::fail(const QString &reason)
{
    {
        std::lock_guard lock(m_mutex);
        m_failed = true;
        m_failureReason = reason;
    }
    m_changed.notify_all();
}

QString GrowingFile::failureReason() const
{
    std::lock_guard lock(m_mutex);
    return m_failureReason;
}

void GrowingFile::setRangeRequester(RangeRequester requester)
{
    std::lock_guard lock(m_mutex);
    m_rangeRequester = std::move(requester);
}

bool GrowingFile::filled(qint64 start, qint64 end)
{
    bool needed = false;
    {
        std::lock_guard lock(m_mutex);
        needed = !m_finished && addSpan(start, end) <= end;
        if (m_range && m_range->start == start)
            m_range->frontier = end;
    }
    m_changed.notify_all();
    return needed;
}

void GrowingFile::rangeEnded(qint64 position, bool refused)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_range && m_range->start == position)
            m_range.reset();
        m_rangesRefused = m_rangesRefused || refused;
    }
    m_changed.notify_all();
}

bool GrowingFile::startFill(qint64 start)
{
    std::lock_guard lock(m_mutex);
    if (m_range)
        return false;
    m_range = Range{start, start, nullptr, false};
    return true;
}

qint64 GrowingFile::firstMissing() const
{
    std::lock_guard lock(m_mutex);
    return filledAfter(0);
}

qint64 GrowingFile::expectedSize() const
{
    std::lock_guard lock(m_mutex);
    return m_expectedSize;
}

void GrowingFile::wakeReaders()
{
    {
        // Taking the lock orders the wake after a reader's check of its stop condition.
        std::lock_guard lock(m_mutex);
    }
    m_changed.notify_all();
}

qint64 GrowingFile::filledAfter(qint64 position) const
{
    auto span = m_spans.upper_bound(position);
    if (span == m_spans.begin())
        return 0;
    --span;
    return span->second > position ? span->second - position : 0;
}

qint64 GrowingFile::addSpan(qint64 start, qint64 end)
{
    if (end <= start)
        return end;
    // Join every span that overlaps or touches [start, end).
    auto first = m_spans.upper_bound(start);
    if (first != m_spans.begin() && std::prev(first)->second >= start)
        --first;
    auto last = first;
    while (last != m_spans.end() && last->first <= end) {
        start = std::min(start, last->first);
        end = std::max(end, last->second);
        ++last;
    }
    m_spans.erase(first, last);
    m_spans.emplace(start, end);
    return end;
}

void GrowingFile::askForRangeIfFar(qint64 position, const void *reader)
{
    const auto closeBehind = [position](qint64 frontier) {
        return position >= frontier && position - frontier < kWaitingDistance;
    };
    if (!m_rangeRequester || m_rangesRefused || closeBehind(m_downloaded))
        return;
    if (m_range && closeBehind(m_range->frontier)) {
        if (m_range->reader == reader)
            m_range->readerWaits = true;
        return;
    }
    // Two readers far apart taking the one fetch from each other in turn would both starve.
    if (m_range && m_range->readerWaits && m_range->reader != reader)
        return;
    qint64 start = reader == m_lastAsker ? position - kLookBehind : position;
    m_lastAsker = reader;
    // Never before bytes that are on disk already.
    if (auto span = m_spans.upper_bound(position); span != m_spans.begin())
        start = std::max(start, std::prev(span)->second);
    start = std::max<qint64>(start, 0);
    m_range = Range{start, start, reader, true};
    m_rangeRequester(start);
}
