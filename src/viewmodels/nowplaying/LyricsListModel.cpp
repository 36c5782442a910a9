/*
 * Holds the lines, the last lyric time and the index derived from them. setLines and
 * setLyricTimeMs each recompute the index with lineIndexAt. setLines emits all its signals, while
 * setLyricTimeMs emits only what changed. The isActive and distance roles are computed from that
 * index inside data(), so moving the index needs only dataChanged over the rows near the old and
 * new index.
 */
#include "viewmodels/nowplaying/LyricsListModel.h"

#include <algorithm>
#include <cstdlib>

LyricsListModel::LyricsListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

int LyricsListModel::lineIndexAt(const QList<LyricLine> &lines, qint64 lyricTimeMs)
{
    // upper_bound needs the lines ascending by time. It finds the first line later than the lyric
    // time, and the line before it is current. For example, times [0, 1000, 1000, 3000] give 2 at
    // time 1000 and 0 at time 999.
    const auto after = std::upper_bound(lines.cbegin(), lines.cend(), lyricTimeMs,
                                        [](qint64 time, const LyricLine &line) { return time < line.timeMs(); });
    return after == lines.cbegin() ? 0 : int(after - lines.cbegin()) - 1;
}

void LyricsListModel::setLines(const QList<LyricLine> &lines)
{
    // Removed and inserted rather than reset: a list still making the old lines' items as the
    // next song comes (as fast as songs are skipped) lets them go cleanly only when told which
    // rows went; after a reset it asks to cancel rows the model no longer has.
    if (!m_lines.isEmpty()) {
        beginRemoveRows({}, 0, int(m_lines.size()) - 1);
        m_lines.clear();
        endRemoveRows();
    }
    // The index is set before the rows arrive, so the new rows are first read with the right
    // isActive and distance.
    m_currentLineIndex = lineIndexAt(lines, m_lyricTimeMs);
    if (!lines.isEmpty()) {
        beginInsertRows({}, 0, int(lines.size()) - 1);
        m_lines = lines;
        endInsertRows();
    }
    emit countChanged();
    emit currentLineIndexChanged();
    m_currentText = currentText();
    emit currentTextChanged();
}

void LyricsListModel::setLyricTimeMs(qint64 lyricTimeMs)
{
    // Stored first, because currentText() reads it.
    m_lyricTimeMs = lyricTimeMs;
    const int index = lineIndexAt(m_lines, lyricTimeMs);
    if (index != m_currentLineIndex) {
        const int previous = m_currentLineIndex;
        m_currentLineIndex = index;
        notifyRowsAround(previous);
        notifyRowsAround(index);
        emit currentLineIndexChanged();
    }
    const QString text = currentText();
    if (text != m_currentText) {
        m_currentText = text;
        emit currentTextChanged();
    }
}

QString LyricsListModel::currentText() const
{
    // Index 0 is also the answer before the first line, so the time is checked here to return
    // empty in that case.
    if (m_lines.isEmpty() || m_lyricTimeMs < m_lines.first().timeMs())
        return {};
    return m_lines.at(m_currentLineIndex).text();
}

bool LyricsListModel::hasTimedLines() const
{
    return std::any_of(m_lines.cbegin(), m_lines.cend(), [](const LyricLine &line) { return !line.isPlainText(); });
}

std::optional<qint64> LyricsListModel::timeOfRow(int row) const
{
    if (row < 0 || row >= m_lines.size())
        return std::nullopt;
    return m_lines.at(row).timeMs();
}

// Rows farther than the cap from both the old and the new current line keep their look.
void LyricsListModel::notifyRowsAround(int index)
{
    if (m_lines.isEmpty())
        return;
    // For example, index 2 with the cap of 4 covers rows 0 to 7, with the start clamped at the
    // first row.
    const int first = std::max(0, index - maximumDistance - 1);
    const int last = std::min(int(m_lines.size()) - 1, index + maximumDistance + 1);
    emit dataChanged(this->index(first), this->index(last), {IsActiveRole, DistanceRole});
}

int LyricsListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_lines.size());
}

QVariant LyricsListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const LyricLine &line = m_lines.at(index.row());
    switch (role) {
    case TextRole:
        return line.text();
    case TimeMsRole:
        return line.timeMs();
    case IsActiveRole:
        return index.row() == m_currentLineIndex;
    case DistanceRole:
        return std::min(std::abs(index.row() - m_currentLineIndex), maximumDistance);
    default:
        return {};
    }
}

QHash<int, QByteArray> LyricsListModel::roleNames() const
{
    return {{TextRole, "text"}, {TimeMsRole, "timeMs"}, {IsActiveRole, "isActive"}, {DistanceRole, "distance"}};
}
