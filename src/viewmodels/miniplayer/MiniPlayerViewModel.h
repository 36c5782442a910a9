#pragma once

#include "viewmodels/common/TickAlignedNotice.h"
#include "viewmodels/miniplayer/MiniPlayerBadge.h"
#include "viewmodels/miniplayer/MiniPlayerGesture.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class AudioPlayerService;
class LyraboxViewModel;
class NotificationCenter;
class PlaylistService;
class ThemeService;

// The floating mini player's state: the disc's picture, progress, overlay and spin, the pointer's
// meaning (MiniPlayerGesture) with the place kept in the appearance settings, and the fan's badges
// and their actions. The screen makes one per mini player.
//
// Identity: "mini_player_" + the current song's uiIdentity, else the online song's id, else
// "none". A new identity (another song, or cover bytes or lyrics of another length) puts the disc
// back at its saved or default place, closes the fan, ends moving mode and restarts the spin of a
// playing song. Spin: a restart bumps spinKey and stops, then turns again on a later turn of the
// event loop, so the picture always starts again from upright. Main thread only.
class MiniPlayerViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(MiniPlayerGesture *gesture READ gesture CONSTANT)
    Q_PROPERTY(QString identity READ identity NOTIFY identityChanged)
    // 0…1; 0 when the player's share is not a finite number.
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged)
    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY playbackChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY playbackChanged)
    Q_PROPERTY(bool isSpinning READ isSpinning NOTIFY spinChanged)
    Q_PROPERTY(int spinKey READ spinKey NOTIFY spinChanged)
    // The playing item's cover as a local file (the one the desktop's media controls get); empty
    // for the placeholder.
    Q_PROPERTY(QUrl coverSource READ coverSource NOTIFY pictureChanged)
    Q_PROPERTY(bool isFavorite READ isFavorite NOTIFY badgesChanged)
    // The fan's five badges in drawing order, for the side it opens on.
    Q_PROPERTY(QList<MiniPlayerBadge> badges READ badges NOTIFY badgesChanged)

public:
    struct Services {
        AudioPlayerService &player;
        PlaylistService &playlists;
        ThemeService &theme;
        LyraboxViewModel &viewModel;
        NotificationCenter &notifications;
    };

    // For the screen: the shared services.
    explicit MiniPlayerViewModel(QObject *parent = nullptr);
    MiniPlayerViewModel(Services services, QObject *parent = nullptr);

    static QString actionName(MiniPlayerFan::ControlAction action);

    MiniPlayerGesture *gesture() { return &m_gesture; }
    QString identity() const;
    double progress() const;
    bool isPlaying() const;
    bool isLoading() const;
    bool isSpinning() const { return m_isSpinning; }
    int spinKey() const { return m_spinKey; }
    QUrl coverSource() const;
    bool isFavorite() const;
    QList<MiniPlayerBadge> badges() const;

    // What a badge does: the transport through the view model, locate (a library song only),
    // favourite (the song, else the online song).
    void perform(MiniPlayerFan::ControlAction action);

signals:
    void identityChanged();
    void progressChanged();
    void playbackChanged();
    void spinChanged();
    void pictureChanged();
    void badgesChanged();
    // A tap on the disc: open the now-playing screen.
    void nowPlayingRequested();

private:
    void onSongChanged();
    void onPlayingChanged();
    void restartSpin();
    void setSpinning(bool spinning);
    void followSavedPosition();

    Services m_services;
    // The progress ring moves with the disc's turn, in the same frame.
    TickAlignedNotice m_progressNotice;
    MiniPlayerGesture m_gesture;

    // Main thread only.
    QString m_lastIdentity;
    bool m_isSpinning = false;
    int m_spinKey = 0;
};
