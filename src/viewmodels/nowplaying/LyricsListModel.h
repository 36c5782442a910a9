#pragma once

#include "models/LyricLine.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

// The current song's lyric lines for the synchronised list and the one-line lyric, with the line
// being sung. The caller hands in the lines and the lyric time (playback time plus the song's
// offset, in milliseconds); the model picks the current line with a binary search and notifies only
// the rows whose look changes: distances are capped at 4, beyond which every row looks the same,
// so a line change touches at most the rows near the old and the new current line.
//
// Main thread only.
class LyricsListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the now-playing view model")

    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
    Q_PROPERTY(int currentLineIndex READ currentLineIndex NOTIFY currentLineIndexChanged)
    // The text of the line being sung; empty before the first line starts or without lyrics.
    Q_PROPERTY(QString currentText READ currentText NOTIFY currentTextChanged)

public:
    enum Role {
        TextRole = Qt::UserRole + 1,
        TimeMsRole,
        IsActiveRole,
        DistanceRole, // |row − current line|, capped at maximumDistance
    };
    Q_ENUM(Role)

    static constexpr int maximumDistance = 4;

    explicit LyricsListModel(QObject *parent = nullptr);

    // The last line whose time is at or before the lyric time (among equal times the last of
    // them); 0 with no lines or before the first line.
    static int lineIndexAt(const QList<LyricLine> &lines, qint64 lyricTimeMs);

    const QList<LyricLine> &lines() const { return m_lines; }
    void setLines(const QList<LyricLine> &lines);
    void setLyricTimeMs(qint64 lyricTimeMs);
    int currentLineIndex() const { return m_currentLineIndex; }
    QString currentText() const;
    // Whether any line carries a time of its own (the plain-text fallback does not).
    bool hasTimedLines() const;
    // The line's own time, or nothing for a row that is not there.
    std::optional<qint64> timeOfRow(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();
    void currentLineIndexChanged();
    void currentTextChanged();

private:
    void notifyRowsAround(int index);

    // Main thread only.
    QList<LyricLine> m_lines;
    qint64 m_lyricTimeMs = 0;
    int m_currentLineIndex = 0;
    QString m_currentText;
};
