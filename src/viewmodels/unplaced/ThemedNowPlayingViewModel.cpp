/*
 * Turns the player's state into the texts, cover, seek bar and dismiss gesture of a full-screen
 * player. Song, playing and duration changes are forwarded straight through. Time changes instead
 * go through a TickAlignedNotice that emits timeChanged in step with the shared animation clock.
 * While the seek bar is dragged, barProgress and elapsedText show a local fraction instead of the
 * player's time, until releaseBar seeks once and clears it. The dismiss drag has a move/end pair,
 * and endDismissDrag always resets the offset and the started state.
 */
#include "viewmodels/unplaced/ThemedNowPlayingViewModel.h"

#include "platform/AnimationClock.h"
#include "platform/mpris/NowPlayingCenter.h"
#include "services/player/AudioPlayerService.h"
#include "viewmodels/common/CurrentItem.h"
#include "viewmodels/common/ProgressSlider.h"

#include <algorithm>
#include <cmath>

ThemedNowPlayingViewModel::ThemedNowPlayingViewModel(QObject *parent)
    : ThemedNowPlayingViewModel(AudioPlayerService::shared(), parent)
{
}

ThemedNowPlayingViewModel::ThemedNowPlayingViewModel(AudioPlayerService &player, QObject *parent)
    : QObject(parent)
    , m_player(player)
    , m_timeNotice(AnimationClock::shared(), [this] { emit timeChanged(); }, this)
{
    connect(&player, &AudioPlayerService::currentSongChanged, this, &ThemedNowPlayingViewModel::songChanged);
    connect(&player, &AudioPlayerService::currentOnlineSongChanged, this, &ThemedNowPlayingViewModel::songChanged);
    // A change of the published now-playing info also makes the texts and cover be re-read.
    connect(&player.nowPlayingCenter(), &NowPlayingCenter::nowPlayingInfoChanged, this,
            &ThemedNowPlayingViewModel::songChanged);
    connect(&player, &AudioPlayerService::isPlayingChanged, this, &ThemedNowPlayingViewModel::isPlayingChanged);
    connect(&player, &AudioPlayerService::currentTimeChanged, &m_timeNotice, &TickAlignedNotice::raise);
    connect(&player, &AudioPlayerService::durationChanged, this, &ThemedNowPlayingViewModel::timeChanged);
}

QString ThemedNowPlayingViewModel::currentTitle() const
{
    // A library song takes precedence; an online song is used only when no library song is
    // current.
    if (m_player.currentSong())
        return m_player.currentSong()->title();
    if (m_player.currentOnlineSong())
        return m_player.currentOnlineSong()->name();
    return QStringLiteral("未知歌曲");
}

QString ThemedNowPlayingViewModel::currentArtist() const
{
    if (m_player.currentSong())
        return m_player.currentSong()->artist();
    if (m_player.currentOnlineSong())
        return m_player.currentOnlineSong()->artist();
    return QStringLiteral("未知艺术家");
}

QUrl ThemedNowPlayingViewModel::coverSource() const
{
    // The player's cover file comes from the song's bytes first, and from the catalogue's cover
    // for an online song; other sources do not count here.
    const std::optional<Song> &song = m_player.currentSong();
    // A library song without artwork bytes gives an empty URL even if an online song is also set.
    // An online song counts whether or not its cover exists.
    const bool coverCounts = song ? !song->artworkData().value_or(QByteArray()).isEmpty()
                                  : m_player.currentOnlineSong().has_value();
    return coverCounts ? CurrentItem::artworkFile(m_player) : QUrl();
}

bool ThemedNowPlayingViewModel::isPlaying() const
{
    return m_player.isPlaying();
}

double ThemedNowPlayingViewModel::barProgress() const
{
    // While the finger is down the bar stays at the drag fraction instead of jumping back to the
    // playing time.
    return m_isDragging ? m_dragProgress : ProgressSlider::progress(m_player.currentTime(), m_player.duration());
}

QString ThemedNowPlayingViewModel::elapsedText() const
{
    // While dragging, the elapsed text shows the fraction times the duration: 0.25 of 200 s shows
    // 50 s.
    return ProgressSlider::formatTime(m_isDragging ? m_dragProgress * m_player.duration() : m_player.currentTime());
}

QString ThemedNowPlayingViewModel::durationText() const
{
    return ProgressSlider::formatTime(m_player.duration());
}

void ThemedNowPlayingViewModel::dragBar(double fraction)
{
    m_isDragging = true;
    // NaN and infinities become 0; 1.3 becomes 1 and -0.2 becomes 0.
    m_dragProgress = std::isfinite(fraction) ? std::max(0.0, std::min(1.0, fraction)) : 0.0;
    emit timeChanged();
}

void ThemedNowPlayingViewModel::releaseBar()
{
    // A release without a preceding drag does nothing, so a stale fraction is never sought to.
    if (!m_isDragging)
        return;
    const double duration = m_player.duration();
    // A non-finite or non-positive duration seeks to 0; a fraction of 0.5 of 180 s seeks to 90 s.
    m_player.seek(m_dragProgress * (std::isfinite(duration) && duration > 0 ? duration : 0));
    m_isDragging = false;
    emit timeChanged();
}

void ThemedNowPlayingViewModel::moveDismissDrag(double dx, double dy)
{
    // Moves stay ignored until the translation reaches 10 points: dx 6 and dy 8 give exactly 10
    // and start the drag. Once started, the drag stays started even if the finger comes back.
    if (!m_dismissStarted && std::hypot(dx, dy) < dismissMinimumDistance)
        return;
    m_dismissStarted = true;
    // Above its start the screen stays at the last downward distance.
    if (dy > 0)
        setGestureOffset(dy);
}

void ThemedNowPlayingViewModel::endDismissDrag(double dx, double dy)
{
    // An end whose own translation reaches the distance counts as started, even if no move came
    // before it.
    const bool started = m_dismissStarted || std::hypot(dx, dy) >= dismissMinimumDistance;
    m_dismissStarted = false;
    setGestureOffset(0);
    // The offset is reset before dismissRequested. The drag must end strictly more than 150 points
    // down; exactly 150 does not dismiss.
    if (started && dy > dismissThreshold)
        emit dismissRequested();
}

void ThemedNowPlayingViewModel::previous()
{
    m_player.previous();
}

void ThemedNowPlayingViewModel::togglePlayPause()
{
    m_player.togglePlayPause();
}

void ThemedNowPlayingViewModel::next()
{
    m_player.next();
}

void ThemedNowPlayingViewModel::setGestureOffset(double offset)
{
    m_gestureOffset = offset;
    // Emits even when the value is unchanged, for instance resetting an offset that is already 0.
    emit gestureOffsetChanged();
}
