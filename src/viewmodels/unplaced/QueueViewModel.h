#pragma once

#include "viewmodels/common/OnlineSongRowsModel.h"
#include "viewmodels/common/SongRowsModel.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

class AudioPlayerService;

// The stand-alone play queue ("播放队列"): what plays now in a section of its own, then the songs
// after the player's position ("接下来播放"), without wrap-around. Unlike the now-playing screen's
// queue page it prefers the library queue whenever that has entries, and it lists only what comes
// next. A tap on an upcoming song moves the player's position to that song's first place in the
// queue, then plays it with the queue. Main thread only.
class QueueViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(Body body READ body NOTIFY changed)
    // One row (the current library song) or none.
    Q_PROPERTY(SongRowsModel *nowPlayingSongs READ nowPlayingSongs CONSTANT)
    Q_PROPERTY(SongRowsModel *upcomingSongs READ upcomingSongs CONSTANT)
    // One row (the current online song) or none.
    Q_PROPERTY(OnlineSongRowsModel *nowPlayingOnlineSongs READ nowPlayingOnlineSongs CONSTANT)
    Q_PROPERTY(OnlineSongRowsModel *upcomingOnlineSongs READ upcomingOnlineSongs CONSTANT)

public:
    enum class Body {
        Empty,   // both queues empty: the empty state
        Library, // the library queue has entries
        Online,  // only the online queue has entries
    };
    Q_ENUM(Body)

    // For the screen: the shared player.
    explicit QueueViewModel(QObject *parent = nullptr);
    explicit QueueViewModel(AudioPlayerService &player, QObject *parent = nullptr);

    Body body() const { return m_body; }
    SongRowsModel *nowPlayingSongs() { return &m_nowPlaying; }
    SongRowsModel *upcomingSongs() { return &m_upcoming; }
    OnlineSongRowsModel *nowPlayingOnlineSongs() { return &m_nowPlayingOnline; }
    OnlineSongRowsModel *upcomingOnlineSongs() { return &m_upcomingOnline; }

    // A row of the upcoming list; nothing when the song is no longer in the queue.
    Q_INVOKABLE void playUpcoming(int row);
    Q_INVOKABLE void playUpcomingOnline(int row);

signals:
    void changed();

private:
    void rebuild();

    AudioPlayerService &m_player;
    // Main thread only.
    Body m_body = Body::Empty;
    SongRowsModel m_nowPlaying;
    SongRowsModel m_upcoming;
    OnlineSongRowsModel m_nowPlayingOnline;
    OnlineSongRowsModel m_upcomingOnline;
};
