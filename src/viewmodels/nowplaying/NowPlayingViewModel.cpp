/*
 * Derives everything the full-screen player shows from the shared player and its companion
 * services. Signals from the player, playlists, offsets, equalizer and theme are forwarded as this
 * object's change signals, and every getter reads the services afresh. A song change runs
 * onSongChanged, which compares a song identity string. Only when the identity differs does it
 * clear the slider edit and lyrics and ask the LyricsLoader for lines, which come back through
 * setLines. Playback time reaches the lyrics model through the tick-aligned notice, which calls
 * onTimeChanged to shift the time by the song's offset.
 */
#include "viewmodels/nowplaying/NowPlayingViewModel.h"

#include "platform/AnimationClock.h"
#include "platform/DefaultsStore.h"
#include "platform/mpris/NowPlayingCenter.h"
#include "services/equalizer/EqualizerService.h"
#include "services/library/PlaylistService.h"
#include "services/lyrics/LyricsOffsetService.h"
#include "services/player/AudioPlayerService.h"
#include "services/player/SeekRule.h"
#include "services/theme/ThemeService.h"
#include "viewmodels/common/CurrentItem.h"

#include <cmath>
#include <functional>
#include <limits>

namespace {

// A text of the current library song, else of the current online song, else the fallback.
template <typename SongText, typename OnlineText>
QString currentItemText(const AudioPlayerService &player, SongText songText, OnlineText onlineText,
                        const QString &fallback)
{
    // The library song is checked first, so it wins when both kinds are set.
    if (player.currentSong())
        return std::invoke(songText, *player.currentSong());
    if (player.currentOnlineSong())
        return std::invoke(onlineText, *player.currentOnlineSong());
    return fallback;
}

} // namespace

NowPlayingViewModel::NowPlayingViewModel(QObject *parent)
    : NowPlayingViewModel(Services{AudioPlayerService::shared(), LyricsOffsetService::shared(),
                                   PlaylistService::shared(), EqualizerService::shared(), DefaultsStore::shared(),
                                   ThemeService::shared(), LyricsLoader::sharedSources()},
                          parent)
{
}

// m_queue and m_loader are built from m_services, so that member must stay declared before them.
NowPlayingViewModel::NowPlayingViewModel(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_queue(m_services.player)
    , m_loader(m_services.lyricsSources)
    , m_timeNotice(AnimationClock::shared(), [this] { onTimeChanged(); }, this)
{
    AudioPlayerService &player = m_services.player;
    connect(&player, &AudioPlayerService::currentSongChanged, this, &NowPlayingViewModel::onSongChanged);
    connect(&player, &AudioPlayerService::currentOnlineSongChanged, this, &NowPlayingViewModel::onSongChanged);
    // A time change only raises the notice. onTimeChanged runs when the notice fires, aligned to
    // the animation clock, not once per time signal.
    connect(&player, &AudioPlayerService::currentTimeChanged, &m_timeNotice, &TickAlignedNotice::raise);
    connect(&player, &AudioPlayerService::durationChanged, this, &NowPlayingViewModel::sliderChanged);
    connect(&player, &AudioPlayerService::isBufferingChanged, this, &NowPlayingViewModel::sliderChanged);
    // Changes announced by the player's now-playing center also refresh every songChanged
    // property.
    connect(&player.nowPlayingCenter(), &NowPlayingCenter::nowPlayingInfoChanged, this,
            &NowPlayingViewModel::songChanged);
    connect(&player, &AudioPlayerService::playModeChanged, this, &NowPlayingViewModel::playModeChanged);
    connect(&m_services.playlists, &PlaylistService::playlistsChanged, this, &NowPlayingViewModel::favoriteChanged);
    // The lyric time is worked out again at once with the new offset, so the current line follows
    // without waiting for the next tick.
    connect(&m_services.offsets, &LyricsOffsetService::offsetChangedChanged, this, [this] {
        onTimeChanged();
        emit lyricsOffsetChanged();
    });
    connect(&m_services.equalizer, &EqualizerService::isEnabledChanged, this, &NowPlayingViewModel::equalizerChanged);
    connect(&m_services.equalizer, &EqualizerService::currentPresetChanged, this,
            &NowPlayingViewModel::equalizerChanged);
    connect(&m_services.theme, &ThemeService::selectedCassetteStyleChanged, this,
            &NowPlayingViewModel::cassetteChanged);
    connect(&m_loader, &LyricsLoader::loaded, this, &NowPlayingViewModel::setLines);
    // m_lastSongIdentity starts empty and songIdentity never returns an empty string, so this
    // first call always starts a load, even with nothing playing.
    onSongChanged();
}

PlayMode NowPlayingViewModel::nextPlayMode(PlayMode mode)
{
    switch (mode) {
    case PlayMode::Sequential: return PlayMode::Shuffle;
    case PlayMode::Shuffle: return PlayMode::RepeatAll;
    case PlayMode::RepeatAll: return PlayMode::RepeatOne;
    case PlayMode::RepeatOne: return PlayMode::Sequential;
    }
    // Reached only for a value outside the four named modes.
    return PlayMode::Sequential;
}

QString NowPlayingViewModel::qualityLabel(const std::optional<QString> &stored)
{
    // A missing value reads as "320k". An unknown stored value is shown as it is, so "96k" stays
    // "96k".
    const QString value = stored.value_or(QStringLiteral("320k"));
    if (value == QLatin1String("128k"))
        return QStringLiteral("128kbps");
    if (value == QLatin1String("192k"))
        return QStringLiteral("192kbps");
    if (value == QLatin1String("320k"))
        return QStringLiteral("320kbps");
    if (value == QLatin1String("flac"))
        return QStringLiteral("FLAC");
    return value;
}

QString NowPlayingViewModel::songIdentity() const
{
    const AudioPlayerService &player = m_services.player;
    // The prefixes keep a library id apart from an online id with the same text. An online song
    // reads as "online:", the platform's raw value, ":" and the id.
    if (player.currentSong())
        return QStringLiteral("song:") + player.currentSong()->id();
    if (const auto &online = player.currentOnlineSong())
        return QStringLiteral("online:%1:%2").arg(online->platform().rawValue(), online->id());
    return QStringLiteral("none");
}

void NowPlayingViewModel::onSongChanged()
{
    // Sent on every call, before the identity check, so the texts refresh even when the same song
    // is announced again.
    emit songChanged();
    emit favoriteChanged();
    emit lyricsOffsetChanged();
    const QString identity = songIdentity();
    if (identity == m_lastSongIdentity)
        return;
    m_lastSongIdentity = identity;
    // Cleared before load() is called. A source that answers at once then delivers its lines after
    // the clearing, not before it.
    m_slider.reset();
    setLines({});
    emit sliderChanged();
    m_loader.load(m_services.player.currentSong(), m_services.player.currentOnlineSong());
}

void NowPlayingViewModel::onTimeChanged()
{
    const double seconds = m_services.player.currentTime();
    // The player publishes finite, non-negative seconds; anything else counts as 0.
    const qint64 playbackMs = std::isfinite(seconds) && seconds > 0 && seconds < 1e12 ? qint64(seconds * 1000) : 0;
    m_lyrics.setLyricTimeMs(m_services.offsets.applyOffset(playbackMs, currentSongId()));
    emit sliderChanged();
}

void NowPlayingViewModel::setLines(const QList<LyricLine> &lines)
{
    m_lyrics.setLines(lines);
    // The time is applied again to the new lines, so the current line is chosen at once.
    onTimeChanged();
    emit lyricsChanged();
}

QString NowPlayingViewModel::currentSongId() const
{
    // The "none" fallback is also the offset key when nothing plays.
    return currentItemText(m_services.player, &Song::id, &OnlineSong::id, QStringLiteral("none"));
}

QString NowPlayingViewModel::currentTitle() const
{
    return currentItemText(m_services.player, &Song::title, &OnlineSong::name, QStringLiteral("未知歌曲"));
}

QString NowPlayingViewModel::currentArtist() const
{
    return currentItemText(m_services.player, &Song::artist, &OnlineSong::artist, QStringLiteral("未知艺术家"));
}

bool NowPlayingViewModel::hasSong() const
{
    return m_services.player.currentSong() || m_services.player.currentOnlineSong();
}

bool NowPlayingViewModel::isOnline() const
{
    // Matches currentItemText's order: an online song counts only when no library song is current.
    return !m_services.player.currentSong() && m_services.player.currentOnlineSong();
}

QUrl NowPlayingViewModel::coverSource() const
{
    return CurrentItem::artworkFile(m_services.player);
}

bool NowPlayingViewModel::usesGradientTile() const
{
    const std::optional<Song> &song = m_services.player.currentSong();
    // Needs both conditions: an imported or WebDAV library song, and no cover. Online songs never
    // get the tile.
    return song && (song->isImported() || song->isWebDAV()) && coverSource().isEmpty();
}

QString NowPlayingViewModel::qualityDisplay() const
{
    return qualityLabel(m_services.defaults.stringValue(QStringLiteral("audioQuality")));
}

QUrl NowPlayingViewModel::cassetteSource() const
{
    const std::optional<QString> name = CassetteStyle::imageName(m_services.theme.selectedCassetteStyle());
    // No image name gives an empty address, and the cover is drawn alone.
    return name ? QUrl(QStringLiteral("qrc:/Lyrabox/resources/cassette/%1.svg").arg(*name)) : QUrl();
}

QString NowPlayingViewModel::lyricsOffsetText() const
{
    return LyricsOffsetService::formatOffset(m_services.offsets.getOffset(currentSongId()));
}

double NowPlayingViewModel::sliderValue() const
{
    // The slider receives playback progress from time and duration and returns the value to show.
    return m_slider.value(ProgressSlider::progress(m_services.player.currentTime(), m_services.player.duration()));
}

QString NowPlayingViewModel::displayTimeText() const
{
    return ProgressSlider::formatTime(m_slider.displayTime(m_services.player.currentTime(), m_services.player.duration()));
}

QString NowPlayingViewModel::durationText() const
{
    return ProgressSlider::formatTime(m_services.player.duration());
}

bool NowPlayingViewModel::isFavorite() const
{
    return CurrentItem::isFavorite(m_services.player, m_services.playlists);
}

QString NowPlayingViewModel::playModeIcon() const
{
    return PlayModes::icon(m_services.player.playMode());
}

QString NowPlayingViewModel::playModeToolTip() const
{
    return QStringLiteral("播放模式：") + PlayModes::description(m_services.player.playMode());
}

QString NowPlayingViewModel::kawaiiPlayModeIcon() const
{
    switch (m_services.player.playMode()) {
    case PlayMode::Shuffle: return QStringLiteral("shuffle");
    case PlayMode::RepeatAll: return QStringLiteral("loopall");
    case PlayMode::RepeatOne: return QStringLiteral("loopone");
    case PlayMode::Sequential: break;
    }
    // Sequential falls through to here after the switch.
    return QStringLiteral("sequentialPlay");
}

bool NowPlayingViewModel::isSequential() const
{
    return m_services.player.playMode() == PlayMode::Sequential;
}

QString NowPlayingViewModel::equalizerSubtitle() const
{
    const EqualizerService &equalizer = m_services.equalizer;
    return equalizer.isEnabled() ? equalizer.presetDisplayName(equalizer.currentPreset()) : QStringLiteral("已关闭");
}

void NowPlayingViewModel::setCurrentPage(int page)
{
    // Emits even when the page is unchanged.
    m_currentPage = page;
    emit currentPageChanged();
}

void NowPlayingViewModel::moveSlider(double fraction)
{
    m_slider.move(fraction);
    emit sliderChanged();
}

void NowPlayingViewModel::releaseSlider()
{
    // The slider decides, from the edit and the duration, whether the release seeks, ends the
    // track or does nothing.
    const ProgressSlider::Outcome outcome = m_slider.release(m_services.player.duration());
    switch (outcome.action) {
    case ProgressSlider::Action::Seek:
        m_services.player.seek(outcome.seconds);
        break;
    case ProgressSlider::Action::EndTrack:
        m_services.player.endCurrentTrack();
        break;
    case ProgressSlider::Action::None:
        break;
    }
    emit sliderChanged();
}

void NowPlayingViewModel::seekToLine(int row)
{
    // Rows without a time give no value, and the click is ignored.
    const std::optional<qint64> lineMs = m_lyrics.timeOfRow(row);
    if (!lineMs)
        return;
    // reverseOffset undoes the shift applied in onTimeChanged. The result is converted to seconds
    // (61500 ms gives 61.5 s) and clamped to the duration.
    const qint64 targetMs = m_services.offsets.reverseOffset(*lineMs, currentSongId());
    m_services.player.seek(SeekRule::clampedTarget(double(targetMs) / 1000.0, m_services.player.duration()));
}

void NowPlayingViewModel::toggleFavorite()
{
    CurrentItem::toggleFavorite(m_services.player, m_services.playlists);
}

void NowPlayingViewModel::cyclePlayMode()
{
    // One step through the cycle of nextPlayMode.
    m_services.player.setPlayMode(nextPlayMode(m_services.player.playMode()));
}

bool NowPlayingViewModel::isBuffering() const
{
    return m_services.player.isBuffering();
}
