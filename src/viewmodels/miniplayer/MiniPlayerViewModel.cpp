/*
 * Connects the player, playlists, theme settings and root view model to the disc. Player signals
 * refresh the picture, playback state, spin and badges, and the gesture's signals become commands.
 * A dropped place is written to the theme settings and read back when they report a change. A song
 * change is detected by comparing identity strings, and only a real change resets the gesture and
 * restarts the spin.
 */
#include "viewmodels/miniplayer/MiniPlayerViewModel.h"

#include "platform/AnimationClock.h"
#include "platform/NotificationCenter.h"
#include "platform/mpris/NowPlayingCenter.h"
#include "services/library/PlaylistService.h"
#include "services/player/AudioPlayerService.h"
#include "services/theme/ThemeService.h"
#include "viewmodels/common/CurrentItem.h"
#include "viewmodels/root/LyraboxViewModel.h"

#include <algorithm>
#include <cmath>

// Wires in the application's shared services; the Services overload takes them explicitly.
MiniPlayerViewModel::MiniPlayerViewModel(QObject *parent)
    : MiniPlayerViewModel(Services{AudioPlayerService::shared(), PlaylistService::shared(), ThemeService::shared(),
                                   LyraboxViewModel::shared(), NotificationCenter::shared()},
                          parent)
{
}

MiniPlayerViewModel::MiniPlayerViewModel(Services services, QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_progressNotice(AnimationClock::shared(), [this] { emit progressChanged(); }, this)
{
    AudioPlayerService &player = m_services.player;
    connect(&player, &AudioPlayerService::currentSongChanged, this, &MiniPlayerViewModel::onSongChanged);
    // Local and online song signals both go through onSongChanged, which ignores those that leave
    // the identity unchanged.
    connect(&player, &AudioPlayerService::currentOnlineSongChanged, this, &MiniPlayerViewModel::onSongChanged);
    connect(&player, &AudioPlayerService::isPlayingChanged, this, &MiniPlayerViewModel::onPlayingChanged);
    connect(&player, &AudioPlayerService::isLoadingChanged, this, &MiniPlayerViewModel::playbackChanged);
    connect(&player.nowPlayingCenter(), &NowPlayingCenter::nowPlayingInfoChanged, this,
            &MiniPlayerViewModel::pictureChanged);
    connect(&m_services.viewModel, &LyraboxViewModel::progressChanged, &m_progressNotice, &TickAlignedNotice::raise);
    connect(&m_services.playlists, &PlaylistService::playlistsChanged, this, &MiniPlayerViewModel::badgesChanged);
    connect(&m_services.theme, &ThemeService::miniPlayerPositionChanged, this,
            &MiniPlayerViewModel::followSavedPosition);

    // The fan side follows the disc's place and highlighting follows the active action, so both
    // redraw the badge list.
    connect(&m_gesture, &MiniPlayerGesture::positionChanged, this, &MiniPlayerViewModel::badgesChanged);
    connect(&m_gesture, &MiniPlayerGesture::activeActionChanged, this, &MiniPlayerViewModel::badgesChanged);
    connect(&m_gesture, &MiniPlayerGesture::tapped, this, &MiniPlayerViewModel::nowPlayingRequested);
    connect(&m_gesture, &MiniPlayerGesture::actionTriggered, this, &MiniPlayerViewModel::perform);
    connect(&m_gesture, &MiniPlayerGesture::positionSaveRequested, this,
            [this](QPointF position) { m_services.theme.setMiniPlayerPosition(position); });

    // Taken at construction so the first song signal is compared against the song already loaded.
    followSavedPosition();
    m_lastIdentity = identity();
    // The disc appears: a playing song turns at once.
    if (player.isPlaying())
        restartSpin();
}

QString MiniPlayerViewModel::actionName(MiniPlayerFan::ControlAction action)
{
    switch (action) {
    case MiniPlayerFan::ControlAction::PlayPause: return QStringLiteral("playPause");
    case MiniPlayerFan::ControlAction::Next: return QStringLiteral("next");
    case MiniPlayerFan::ControlAction::Previous: return QStringLiteral("previous");
    case MiniPlayerFan::ControlAction::Locate: return QStringLiteral("locate");
    case MiniPlayerFan::ControlAction::Favorite: return QStringLiteral("favorite");
    }
    return {};
}

QString MiniPlayerViewModel::identity() const
{
    const AudioPlayerService &player = m_services.player;
    // A local song wins over an online one; with neither, the identity ends in "none".
    QString picture = QStringLiteral("none");
    if (player.currentSong())
        picture = player.currentSong()->uiIdentity();
    else if (player.currentOnlineSong())
        picture = player.currentOnlineSong()->id();
    return QStringLiteral("mini_player_") + picture;
}

double MiniPlayerViewModel::progress() const
{
    const double progress = m_services.viewModel.progress();
    // NaN or infinite progress shows as 0, the rest is clamped, e.g. 1.2 becomes 1.
    return std::isfinite(progress) ? std::clamp(progress, 0.0, 1.0) : 0.0;
}

bool MiniPlayerViewModel::isPlaying() const
{
    return m_services.player.isPlaying();
}

bool MiniPlayerViewModel::isLoading() const
{
    return m_services.player.isLoading();
}

QUrl MiniPlayerViewModel::coverSource() const
{
    return CurrentItem::artworkFile(m_services.player);
}

bool MiniPlayerViewModel::isFavorite() const
{
    return CurrentItem::isFavorite(m_services.player, m_services.playlists);
}

QList<MiniPlayerBadge> MiniPlayerViewModel::badges() const
{
    // Read once so the symbol, label and tint of every badge agree.
    const bool favorite = isFavorite();
    const QHash<MiniPlayerFan::ControlAction, QPointF> positions =
        MiniPlayerFan::actionPositions(m_gesture.overlaySide());
    QList<MiniPlayerBadge> badges;
    for (const MiniPlayerFan::ControlAction action : MiniPlayerFan::drawingOrder()) {
        MiniPlayerBadge badge;
        badge.action = action;
        badge.name = actionName(action);
        badge.offset = positions.value(action);
        badge.symbol = MiniPlayerFan::symbol(action, favorite);
        badge.label = MiniPlayerFan::label(action, favorite);
        // An empty optional never equals an action, so with nothing active no badge is
        // highlighted.
        badge.highlighted = m_gesture.activeAction() == action;
        badge.tinted = badge.highlighted || (action == MiniPlayerFan::ControlAction::Favorite && favorite);
        badges << badge;
    }
    return badges;
}

void MiniPlayerViewModel::perform(MiniPlayerFan::ControlAction action)
{
    AudioPlayerService &player = m_services.player;
    switch (action) {
    case MiniPlayerFan::ControlAction::PlayPause:
        m_services.viewModel.togglePlayPause();
        break;
    case MiniPlayerFan::ControlAction::Next:
        m_services.viewModel.next();
        break;
    case MiniPlayerFan::ControlAction::Previous:
        m_services.viewModel.previous();
        break;
    case MiniPlayerFan::ControlAction::Locate:
        // Online songs are not in the library: nothing to reveal.
        if (const std::optional<Song> song = player.currentSong())
            m_services.notifications.postMiniPlayerLocateCurrentSong(song->id(), song->isWebDAV());
        break;
    case MiniPlayerFan::ControlAction::Favorite:
        CurrentItem::toggleFavorite(player, m_services.playlists);
        break;
    }
}

void MiniPlayerViewModel::onSongChanged()
{
    // Badges refresh on every song signal; the steps below run only when the identity really
    // changed.
    emit badgesChanged();
    const QString current = identity();
    if (current == m_lastIdentity)
        return;
    m_lastIdentity = current;
    // A new song puts the disc back at its saved or default place, closes the fan and ends moving
    // mode.
    m_gesture.reset();
    emit identityChanged();
    emit pictureChanged();
    // A paused new song keeps whatever spin state it already had.
    if (m_services.player.isPlaying())
        restartSpin();
}

void MiniPlayerViewModel::onPlayingChanged()
{
    emit playbackChanged();
    if (m_services.player.isPlaying())
        restartSpin();
    else
        setSpinning(false);
}

void MiniPlayerViewModel::restartSpin()
{
    // Bumped on each restart; the spin goes off first, so the deferred start turns it back on as a
    // fresh change.
    ++m_spinKey;
    setSpinning(false);
    // A pause that comes before the deferred start keeps the disc still.
    QMetaObject::invokeMethod(
        this, [this] { setSpinning(m_services.player.isPlaying()); }, Qt::QueuedConnection);
}

void MiniPlayerViewModel::setSpinning(bool spinning)
{
    m_isSpinning = spinning;
    emit spinChanged();
}

void MiniPlayerViewModel::followSavedPosition()
{
    // The gesture re-resolves the shown place and signals positionChanged.
    m_gesture.setSavedPosition(m_services.theme.miniPlayerPosition());
}
