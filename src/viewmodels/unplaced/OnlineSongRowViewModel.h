#pragma once

#include "models/OnlineSong.h"
#include "models/Playlist.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class PlaylistService;

// One online song as a row with its own menu: whether it is an online favourite (the heart), the
// favourite toggle, and the online playlists it can be added to (every online playlist but the
// favourites, in stored order). Follows every change of the playlists store. Main thread only.
class OnlineSongRowViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The song (an OnlineSong); given once by the row's owner.
    Q_PROPERTY(QVariant song READ songValue WRITE setSongValue NOTIFY songChanged)
    Q_PROPERTY(QString name READ name NOTIFY songChanged)
    Q_PROPERTY(QString artist READ artist NOTIFY songChanged)
    Q_PROPERTY(QString platformName READ platformName NOTIFY songChanged)
    // image://remote/… for the catalogue's cover address, empty when none can be built.
    Q_PROPERTY(QUrl coverSource READ coverSource NOTIFY songChanged)
    Q_PROPERTY(bool isFavorite READ isFavorite NOTIFY playlistsChanged)
    Q_PROPERTY(QStringList playlistNames READ playlistNames NOTIFY playlistsChanged)

public:
    // On the shared playlists store.
    explicit OnlineSongRowViewModel(QObject *parent = nullptr);
    explicit OnlineSongRowViewModel(PlaylistService &playlists, QObject *parent = nullptr);

    const OnlineSong &song() const { return m_song; }
    void setSong(const OnlineSong &song);
    QString name() const { return m_song.name(); }
    QString artist() const { return m_song.artist(); }
    QString platformName() const { return m_song.platform().displayName(); }
    QUrl coverSource() const;
    bool isFavorite() const;
    QStringList playlistNames() const;

    Q_INVOKABLE void toggleFavorite();
    // The menu entry at that position of playlistNames; a song the playlist holds is not added again.
    Q_INVOKABLE void addToPlaylist(int position);

signals:
    void songChanged();
    void playlistsChanged();

private:
    QVariant songValue() const { return QVariant::fromValue(m_song); }
    void setSongValue(const QVariant &value) { setSong(value.value<OnlineSong>()); }
    QList<Playlist> choices() const;

    PlaylistService &m_playlists;
    OnlineSong m_song;
};
