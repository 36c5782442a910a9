#pragma once

#include "support/TestHome.h"

#include "platform/DefaultsStore.h"
#include "services/player/AudioPlayerService.h"

#include <QNetworkAccessManager>

#include <memory>

// A player of its own for tests that look at its queues and choices rather than its sound: a
// fresh home and settings, and the null sink. Made and destroyed on the main thread.
class SilentPlayer
{
public:
    SilentPlayer();
    ~SilentPlayer();

    AudioPlayerService &player() { return *m_player; }

private:
    TestHome m_home;
    std::unique_ptr<DefaultsStore> m_defaults;
    QNetworkAccessManager m_network;
    std::unique_ptr<AudioPlayerService> m_player;
};
