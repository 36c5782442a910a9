#pragma once

#include <QObject>
#include <QString>
#include <QUuid>

class DefaultsStore;

// Per-song lyric offsets in milliseconds, kept in the defaults store under "lyricsOffset_" + the
// song id (any song family, online songs by their id alone). A missing key is offset 0.
//
// The lyric time looked up = playback time + offset: a positive offset shows every line earlier.
// A stored offset is read clamped to an hour either way, and times are shifted with saturation.
//
// Nothing is cached: every read goes to the defaults store. offsetChanged is a change token that
// takes a fresh random value after every write or reset, also one that changes nothing; it is
// replaced only after the store holds the new offset, so an observer reading getOffset() on the
// notice sees the new value. Main thread only.
class LyricsOffsetService : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QUuid offsetChanged READ offsetChanged NOTIFY offsetChangedChanged)

public:
    explicit LyricsOffsetService(DefaultsStore &defaults, QObject *parent = nullptr);

    // The application's instance (app/AppServices makes it).
    static LyricsOffsetService &shared();

    QUuid offsetChanged() const { return m_offsetChanged; }

    Q_INVOKABLE qint64 getOffset(const QString &songId) const;
    // Stores the offset, 0 included (an explicit 0 stays in the store).
    Q_INVOKABLE void setOffset(qint64 offsetMs, const QString &songId);
    Q_INVOKABLE void adjustOffset(qint64 changeMs, const QString &songId);
    // Removes the song's key.
    Q_INVOKABLE void resetOffset(const QString &songId);
    Q_INVOKABLE qint64 applyOffset(qint64 playbackTimeMs, const QString &songId) const;
    Q_INVOKABLE qint64 reverseOffset(qint64 lyricTimeMs, const QString &songId) const;

    // "+1.5s", "+0.0s", "-0.5s": seconds with one decimal, rounded; a plus sign from 0 up.
    static QString formatOffset(qint64 offsetMs);

signals:
    void offsetChangedChanged();

private:
    void renewToken();

    DefaultsStore &m_defaults;
    QUuid m_offsetChanged;
};
