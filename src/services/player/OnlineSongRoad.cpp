/*
 * Plays an online song. The song is marked current in the player, the API config gives a play
 * address, and that address is fetched to resolve the real stream address before a network stream
 * is handed to the player. At most one resolution is pending, in m_resolution; a new request or a
 * library song starting cancels it. finish() is where every path ends: it clears loading, then
 * plays or reports the no-address error only if the song is still the one shown.
 */
#include "services/player/OnlineSongRoad.h"

#include "platform/LogCategories.h"
#include "platform/audio/NetworkAudioStream.h"
#include "services/online/APIConfigService.h"
#include "services/online/PlayAddressReply.h"
#include "services/player/AudioPlayerService.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QString noAddressError()
{
    return u"无法获取播放链接"_s;
}

} // namespace

OnlineSongRoad::OnlineSongRoad(AudioPlayerService &player, APIConfigService &api, QNetworkAccessManager &network,
                               OnlineApiFetch::Limits limits, QObject *parent)
    : QObject(parent)
    , m_player(player)
    , m_api(api)
    , m_network(network)
    , m_limits(limits)
{
    // A library song started meanwhile is newer than the resolution: its result is not wanted.
    connect(&m_player, &AudioPlayerService::currentSongChanged, this, [this] {
        // Only a library song cancels here; a new online song cancels the old one in
        // playOnlineSong().
        if (m_player.currentSong() && m_resolution) {
            dropResolution();
            m_player.setIsLoading(false);
        }
    });
}

OnlineApiFetch::Limits OnlineSongRoad::defaultLimits()
{
    OnlineApiFetch::Limits limits;
    limits.idleTimeout = std::chrono::milliseconds(60000);
    limits.totalTimeout = std::nullopt;
    limits.endAtHeadersAfterRedirect = true;
    return limits;
}

void OnlineSongRoad::playOnlineSong(const OnlineSong &song, const QList<OnlineSong> &queue)
{
    // The earlier fetch is cancelled first, so its callback cannot finish an older song.
    dropResolution();
    m_player.setCurrentOnlineSong(song);
    m_player.setCurrentSong(std::nullopt);
    m_player.setPlayError(std::nullopt);
    m_player.setIsLoading(true);
    if (!queue.isEmpty()) {
        m_player.setOnlineQueue(queue);
        // A song missing from the queue (indexOf gives -1) gets index 0.
        m_player.setCurrentIndex(std::max<int>(0, int(queue.indexOf(song))));
    }
    const std::optional<QUrl> playAddress = m_api.playURL(song, m_player.audioQuality());
    if (!playAddress) {
        // Without an API address, finish() reports the no-address error and stops loading.
        finish(song, std::nullopt);
        return;
    }
    m_resolution = OnlineApiFetch::start(m_network, *playAddress, m_limits, this,
                                         [this, song, address = *playAddress](const OnlineApiFetch::Outcome &outcome) {
                                             onResolved(song, address, outcome);
                                         });
}

void OnlineSongRoad::onResolved(const OnlineSong &song, const QUrl &playAddress, const OnlineApiFetch::Outcome &outcome)
{
    // The fetch is over, so there is nothing left for dropResolution() to cancel.
    m_resolution.clear();
    if (outcome.error) {
        qCInfo(lcPlayer).noquote() << u"Failed to fetch real play URL: "_s + *outcome.error;
        // The API address itself, as the setting reads now.
        finish(song, m_api.playURL(song, m_player.audioQuality()));
        return;
    }
    const PlayAddressReply::Reading reading =
        PlayAddressReply::readPlayerReply(playAddress, outcome.finalAddress, outcome.body);
    // A refusal becomes an error; a reply with no address, or one that cannot be read, falls back
    // to the API address itself.
    switch (reading.outcome) {
    case PlayAddressReply::Outcome::Address:
        finish(song, reading.address);
        return;
    case PlayAddressReply::Outcome::Refused:
        finish(song, std::nullopt);
        return;
    case PlayAddressReply::Outcome::NoAddress:
    case PlayAddressReply::Outcome::Unreadable:
        finish(song, playAddress);
        return;
    }
}

void OnlineSongRoad::finish(const OnlineSong &song, const std::optional<QUrl> &address)
{
    m_player.setIsLoading(false);
    // The song must still be the one the player shows: the same id on the same platform, with no
    // library song started since.
    if (m_player.currentSong() || m_player.currentOnlineSong() != song)
        return;
    if (!address) {
        m_player.setPlayError(noAddressError());
        return;
    }
    // The stream object moves into the player together with the byte source it exposes.
    auto stream = std::make_unique<NetworkAudioStream>(m_network, *address);
    std::shared_ptr<ByteSource> source = stream->source();
    m_player.playByteStream({std::move(source), std::move(stream), 0});
}

void OnlineSongRoad::dropResolution()
{
    // Cancelling the fetch keeps its callback from running onResolved for a song that has been
    // replaced.
    if (m_resolution)
        m_resolution->cancel();
    m_resolution.clear();
}
