#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class AudioPlayerService;
class PlaylistService;
class ToastCenter;

// What a library song row shows of the player and offers in its menu: which song is current and
// whether it plays (for the accent title and the level bars), the favourite toggle, the local
// playlists to add the song to (the favourites list is the toggle's), and 下一首播放; a like and an
// addition are confirmed by a toast ("已喜欢", "已添加到「…」"). A screen
// makes one and hands it to its rows, so a long list does not make one object per row.
// Main thread only.
class SongRowActions : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString currentSongId READ currentSongId NOTIFY currentSongIdChanged) // empty = none
    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY isPlayingChanged)

public:
    explicit SongRowActions(QObject *parent = nullptr);
    SongRowActions(AudioPlayerService &player, PlaylistService &playlists, ToastCenter &toasts,
                   QObject *parent = nullptr);

    QString currentSongId() const;
    bool isPlaying() const;

    // `song` is a Song value as the list models hand it out.
    Q_INVOKABLE bool isFavorite(const QVariant &song) const;
    Q_INVOKABLE void toggleFavorite(const QVariant &song);
    // The playlists of the type (its raw value) as {id, name} maps in stored order, without the
    // favourites lists (the favourite toggle is theirs). An unknown type gives none.
    Q_INVOKABLE QVariantList playlistChoices(const QString &type) const;
    Q_INVOKABLE void addToPlaylist(const QVariant &song, const QString &playlistId);
    Q_INVOKABLE void playNext(const QVariant &song);

signals:
    void currentSongIdChanged();
    void isPlayingChanged();

private:
    AudioPlayerService &m_player;
    PlaylistService &m_playlists;
    ToastCenter &m_toasts;
};
