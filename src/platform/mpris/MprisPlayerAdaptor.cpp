/*
 * Exposes the MPRIS player interface on D-Bus by reading each property from the MprisService and
 * turning each call into a command signal on its NowPlayingCenter. Nothing is stored here except
 * the service reference, so a command's effect shows up later through the center's info and the
 * service's change signals.
 */
#include "platform/mpris/MprisPlayerAdaptor.h"

#include "platform/mpris/MprisService.h"
#include "platform/mpris/NowPlayingCenter.h"

#include <QDBusConnection>

#include <algorithm>
#include <cmath>

MprisPlayerAdaptor::MprisPlayerAdaptor(MprisService &service, QObject *parent)
    : QDBusAbstractAdaptor(parent)
    , m_service(service)
{
}

QString MprisPlayerAdaptor::playbackStatus() const
{
    return m_service.playbackStatus();
}

QVariantMap MprisPlayerAdaptor::metadata() const
{
    return m_service.metadata();
}

qlonglong MprisPlayerAdaptor::position() const
{
    return m_service.positionMicroseconds();
}

bool MprisPlayerAdaptor::canSeek() const
{
    return m_service.canSeek();
}

bool MprisPlayerAdaptor::hasSong() const
{
    return m_service.hasSong();
}

void MprisPlayerAdaptor::setRate(double rate)
{
    // Any rate other than 0.0 is accepted and dropped, since rate() always reports 1.0.
    if (rate == 0.0)
        Pause();
}

double MprisPlayerAdaptor::volume() const
{
    return m_service.center().volume();
}

void MprisPlayerAdaptor::setVolume(double volume)
{
    // std::clamp would pass NaN through unchanged, so it is dropped before clamping.
    if (std::isnan(volume))
        return;
    m_service.center().sendChangeVolume(std::clamp(volume, 0.0, 1.0));
}

void MprisPlayerAdaptor::Play()
{
    m_service.center().send(NowPlayingCenter::RemoteCommand::Play);
}

void MprisPlayerAdaptor::Pause()
{
    m_service.center().send(NowPlayingCenter::RemoteCommand::Pause);
}

void MprisPlayerAdaptor::PlayPause()
{
    m_service.center().send(NowPlayingCenter::RemoteCommand::TogglePlayPause);
}

void MprisPlayerAdaptor::Stop()
{
    m_service.center().send(NowPlayingCenter::RemoteCommand::Stop);
}

void MprisPlayerAdaptor::Next()
{
    m_service.center().send(NowPlayingCenter::RemoteCommand::NextTrack);
}

void MprisPlayerAdaptor::Previous()
{
    m_service.center().send(NowPlayingCenter::RemoteCommand::PreviousTrack);
}

void MprisPlayerAdaptor::Seek(qlonglong offset)
{
    // Without a known length every target would clamp to the start of the track.
    if (!m_service.canSeek())
        return;
    // Only the lower end is clamped: at 3 s an offset of -5,000,000 gives 0, sent as 0.0 seconds.
    const qlonglong target = std::max<qlonglong>(0, m_service.positionMicroseconds() + offset);
    m_service.center().sendChangePlaybackPosition(double(target) / 1e6);
}

void MprisPlayerAdaptor::SetPosition(const QDBusObjectPath &trackId, qlonglong position)
{
    const QVariantMap shown = m_service.metadata();
    // The id is compared as path text against what metadata shows now, so a request aimed at a
    // track that has since changed is dropped.
    if (trackId.path() != shown.value(QStringLiteral("mpris:trackid")).value<QDBusObjectPath>().path() || position < 0)
        return;
    const QVariant length = shown.value(QStringLiteral("mpris:length"));
    if (!length.isValid() || position > length.toLongLong())
        return;
    m_service.center().sendChangePlaybackPosition(double(position) / 1e6);
}

void MprisPlayerAdaptor::OpenUri(const QString &, const QDBusMessage &message)
{
    // Marking the reply delayed stops Qt from answering the call itself, so the error reply below
    // is the only answer.
    message.setDelayedReply(true);
    m_service.connection().send(
        message.createErrorReply(QDBusError::NotSupported, QStringLiteral("Lyrabox does not open addresses")));
}
