/*
 * Exposes the lyric offset store to QML as a singleton. Reads, writes and resets go straight to
 * the LyricsOffsetService it holds, while the two read-out texts are worked out from a millisecond
 * value alone.
 */
#include "viewmodels/nowplaying/LyricsOffsetEditor.h"

#include "services/lyrics/LyricsOffsetService.h"

#include <QQmlEngine>

LyricsOffsetEditor::LyricsOffsetEditor(LyricsOffsetService &offsets, QObject *parent)
    : QObject(parent)
    , m_offsets(offsets)
{
}

LyricsOffsetEditor *LyricsOffsetEditor::create(QQmlEngine *qmlEngine, QJSEngine *)
{
    // The QML engine becomes the parent, so the singleton lives as long as the engine, and it
    // always wraps the shared offset service.
    return new LyricsOffsetEditor(LyricsOffsetService::shared(), qmlEngine);
}

qint64 LyricsOffsetEditor::offsetOf(const QString &songId) const
{
    return m_offsets.getOffset(songId);
}

void LyricsOffsetEditor::store(const QString &songId, qint64 offsetMs)
{
    // The service takes the offset before the song id, the reverse of this method's order.
    m_offsets.setOffset(offsetMs, songId);
}

void LyricsOffsetEditor::reset(const QString &songId)
{
    m_offsets.resetOffset(songId);
}

QString LyricsOffsetEditor::formatOffset(qint64 offsetMs)
{
    return LyricsOffsetService::formatOffset(offsetMs);
}

QString LyricsOffsetEditor::describe(qint64 offsetMs)
{
    // A positive offset means earlier lyrics. Milliseconds are shown as seconds with one decimal:
    // 1500 gives 1.5, and -1500 gives 1.5 in the delay text because the sign is dropped.
    if (offsetMs > 0)
        return QString::asprintf("歌词提前 %.1f 秒", double(offsetMs) / 1000.0);
    if (offsetMs < 0)
        return QString::asprintf("歌词延后 %.1f 秒", -double(offsetMs) / 1000.0);
    return QStringLiteral("歌词与音乐同步");
}
