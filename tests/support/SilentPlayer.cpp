/*
 * Builds one AudioPlayerService from parts owned here: settings opened from a temporary home, a
 * network manager of its own, a sink factory that makes NullSinks, a covers folder in the home,
 * and the UTC clock.
 */
#include "support/SilentPlayer.h"

#include "platform/audio/NullSink.h"

SilentPlayer::SilentPlayer()
    : m_defaults(m_home.openDefaults())
{
    AudioPlayerService::Dependencies dependencies;
    dependencies.defaults = m_defaults.get();
    dependencies.network = &m_network;
    dependencies.sinkFactory = [] { return std::make_unique<NullSink>(); };
    dependencies.artworkCacheDirectory = m_home.filePath(QStringLiteral("covers"));
    dependencies.clock = [] { return QDateTime::currentDateTimeUtc(); };
    m_player = std::make_unique<AudioPlayerService>(dependencies);
}

SilentPlayer::~SilentPlayer() = default;
