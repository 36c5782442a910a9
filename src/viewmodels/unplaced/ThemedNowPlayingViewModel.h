#pragma once

#include "services/theme/AppTheme.h"
#include "viewmodels/common/TickAlignedNotice.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class AudioPlayerService;

// The theme-styled full-screen player's state: the playing item's texts and cover, the seek bar's
// drag (nothing reaches the player until the release, which seeks once; a press alone seeks to
// where it was), the transport, and the swipe down that closes the screen (the screen follows a
// downward drag and closes when it ends more than 150 points below its start).
//
// Whoever shows the screen closes it on dismissRequested. Main thread only.
class ThemedNowPlayingViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    // The library song's title even when empty, else the online song's name, else "未知歌曲".
    Q_PROPERTY(QString currentTitle READ currentTitle NOTIFY songChanged)
    Q_PROPERTY(QString currentArtist READ currentArtist NOTIFY songChanged)
    // The cover bytes of the library song, else the online song's cover, as a local file; empty
    // for the placeholder. A song's cover address and the music library's artwork are not used.
    Q_PROPERTY(QUrl coverSource READ coverSource NOTIFY songChanged)
    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY isPlayingChanged)
    // The bar's position 0…1: under the finger while dragging, else the playing share.
    Q_PROPERTY(double barProgress READ barProgress NOTIFY timeChanged)
    Q_PROPERTY(bool isDragging READ isDragging NOTIFY timeChanged)
    Q_PROPERTY(QString elapsedText READ elapsedText NOTIFY timeChanged)
    Q_PROPERTY(QString durationText READ durationText NOTIFY timeChanged)
    // How far down the screen follows a dismiss drag, in points; 0 at rest.
    Q_PROPERTY(double gestureOffset READ gestureOffset NOTIFY gestureOffsetChanged)

public:
    static constexpr double dismissThreshold = 150;
    static constexpr double dismissMinimumDistance = 10;

    explicit ThemedNowPlayingViewModel(QObject *parent = nullptr);
    explicit ThemedNowPlayingViewModel(AudioPlayerService &player, QObject *parent = nullptr);

    // The theme button's symbol: the symbol of the theme shown.
    Q_INVOKABLE QString themeIcon(const AppTheme &theme) const { return ThemeType::icon(theme.themeType); }

    QString currentTitle() const;
    QString currentArtist() const;
    QUrl coverSource() const;
    bool isPlaying() const;
    double barProgress() const;
    bool isDragging() const { return m_isDragging; }
    QString elapsedText() const;
    QString durationText() const;
    double gestureOffset() const { return m_gestureOffset; }

    // The seek bar: every touch and move puts the bar under the finger (clamped to 0…1); the
    // release seeks there.
    Q_INVOKABLE void dragBar(double fraction);
    Q_INVOKABLE void releaseBar();

    // The dismiss drag, by its translation from where it began (points, y downward).
    Q_INVOKABLE void moveDismissDrag(double dx, double dy);
    Q_INVOKABLE void endDismissDrag(double dx, double dy);

    Q_INVOKABLE void previous();
    Q_INVOKABLE void togglePlayPause();
    Q_INVOKABLE void next();

signals:
    void songChanged();
    void isPlayingChanged();
    void timeChanged();
    void gestureOffsetChanged();
    void dismissRequested();

private:
    void setGestureOffset(double offset);

    AudioPlayerService &m_player;
    // The time and the bar move in the frame the animations draw anyway.
    TickAlignedNotice m_timeNotice;

    // Main thread only.
    bool m_isDragging = false;
    double m_dragProgress = 0;
    bool m_dismissStarted = false;
    double m_gestureOffset = 0;
};
