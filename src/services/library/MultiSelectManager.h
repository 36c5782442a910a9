#pragma once

#include "models/OnlineSong.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>

// The selection state every song list shares: whether the lists are in selection mode, the ids of
// the selected library songs and the selected online songs (the same id on another platform is
// another song). The selections do not depend on the mode: entering keeps them, leaving clears
// them. Nothing is stored.
//
// Each operation announces each set or mode it touches exactly once, also when nothing changed in
// value. Main thread only.
class MultiSelectManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isMultiSelectMode READ isMultiSelectMode WRITE setMultiSelectMode NOTIFY isMultiSelectModeChanged)
    // The two selections as QML reads them (no order); C++ uses the sets below.
    Q_PROPERTY(QStringList selectedLocalSongIds READ selectedLocalSongIdList NOTIFY selectedLocalSongIdsChanged)
    Q_PROPERTY(QVariantList selectedOnlineSongs READ selectedOnlineSongList NOTIFY selectedOnlineSongsChanged)
    Q_PROPERTY(qsizetype selectedLocalCount READ selectedLocalCount NOTIFY selectedLocalSongIdsChanged)
    Q_PROPERTY(qsizetype selectedOnlineCount READ selectedOnlineCount NOTIFY selectedOnlineSongsChanged)

public:
    explicit MultiSelectManager(QObject *parent = nullptr);

    static MultiSelectManager &shared();

    bool isMultiSelectMode() const { return m_isMultiSelectMode; }
    void setMultiSelectMode(bool on);
    const QSet<QString> &selectedLocalSongIds() const { return m_selectedLocalSongIds; }
    void setSelectedLocalSongIds(const QSet<QString> &ids);
    const QSet<OnlineSong> &selectedOnlineSongs() const { return m_selectedOnlineSongs; }
    void setSelectedOnlineSongs(const QSet<OnlineSong> &songs);
    QStringList selectedLocalSongIdList() const;
    QVariantList selectedOnlineSongList() const;

    Q_INVOKABLE void toggleLocalSong(const QString &songId);
    // The selection becomes exactly these ids; ids listed twice count once.
    Q_INVOKABLE void selectAllLocalSongs(const QStringList &songIds);
    Q_INVOKABLE bool isLocalSongSelected(const QString &songId) const;
    qsizetype selectedLocalCount() const { return m_selectedLocalSongIds.size(); }

    Q_INVOKABLE void toggleOnlineSong(const OnlineSong &song);
    void selectAllOnlineSongs(const QList<OnlineSong> &songs);
    Q_INVOKABLE bool isOnlineSongSelected(const OnlineSong &song) const;
    qsizetype selectedOnlineCount() const { return m_selectedOnlineSongs.size(); }

    // Empties both selections; the mode stays.
    Q_INVOKABLE void clearSelection();
    // Mode off, then both selections emptied.
    Q_INVOKABLE void exitMultiSelectMode();
    // Mode on; the selections stay.
    Q_INVOKABLE void enterMultiSelectMode();

signals:
    void isMultiSelectModeChanged();
    void selectedLocalSongIdsChanged();
    void selectedOnlineSongsChanged();

private:
    bool m_isMultiSelectMode = false;
    QSet<QString> m_selectedLocalSongIds;
    QSet<OnlineSong> m_selectedOnlineSongs;
};
