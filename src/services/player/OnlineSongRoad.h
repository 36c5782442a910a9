#pragma once

#include "models/OnlineSong.h"
#include "services/online/OnlineApiFetch.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>


class APIConfigService;
class AudioPlayerService;
class QNetworkAccessManager;

// The player's road for online catalogue songs. Starting a song makes it the player's current
// online song at once and asks the catalogue API for its play address; the address the server
// gives (by redirecting to the audio, as a JSON object with "url", or as plain text) is then
// streamed by our own HTTP code into the player's road entry (playByteStream()). Only http and
// https addresses are played. When the server cannot be
// reached or answers in no known form, the API address itself is streamed, as the server may
// serve the audio there; when no address can be built, the player shows "无法获取播放链接".
//
// Only the newest start counts: a resolution still running when another online song starts is
// dropped, and one whose song was replaced by a library song meanwhile plays nothing. The
// player's isLoading follows the newest resolution.
//
// Main thread only.
class OnlineSongRoad : public QObject
{
    Q_OBJECT

public:
    OnlineSongRoad(AudioPlayerService &player, APIConfigService &api, QNetworkAccessManager &network,
                   OnlineApiFetch::Limits limits = defaultLimits(), QObject *parent = nullptr);

    // The time-outs of the play-address request: a minute without data; no limit on the whole
    // request of its own, as the fetch stops at the headers once the server redirected.
    static OnlineApiFetch::Limits defaultLimits();

    // The player's playOnlineSong: the song becomes current, a non-empty queue becomes the online
    // queue, and its address is resolved.
    void playOnlineSong(const OnlineSong &song, const QList<OnlineSong> &queue = {});

private:
    void onResolved(const OnlineSong &song, const QUrl &playAddress, const OnlineApiFetch::Outcome &outcome);
    void finish(const OnlineSong &song, const std::optional<QUrl> &address);
    void dropResolution();

    AudioPlayerService &m_player;
    APIConfigService &m_api;
    QNetworkAccessManager &m_network;
    OnlineApiFetch::Limits m_limits;
    QPointer<OnlineApiFetch> m_resolution; // the newest one, while it runs
};
