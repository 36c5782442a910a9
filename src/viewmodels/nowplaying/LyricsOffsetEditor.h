#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class LyricsOffsetService;
class QJSEngine;
class QQmlEngine;

// What the lyric offset sheet needs of the offset store: read a song's offset once, write every
// change at once (absolute values, never adjustments), reset, and the two texts of the read-out.
// Main thread only.
class LyricsOffsetEditor : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit LyricsOffsetEditor(LyricsOffsetService &offsets, QObject *parent = nullptr);
    static LyricsOffsetEditor *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    Q_INVOKABLE qint64 offsetOf(const QString &songId) const;
    Q_INVOKABLE void store(const QString &songId, qint64 offsetMs);
    Q_INVOKABLE void reset(const QString &songId);

    // "+0.3s", "-1.5s".
    Q_INVOKABLE static QString formatOffset(qint64 offsetMs);
    // "歌词提前 0.3 秒", "歌词延后 1.5 秒", "歌词与音乐同步".
    Q_INVOKABLE static QString describe(qint64 offsetMs);

private:
    LyricsOffsetService &m_offsets;
};
