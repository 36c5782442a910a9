/*
 * Publishes the now-playing state as an MPRIS player on a D-Bus connection: the constructor
 * exports the root and player adaptors on one object, takes a bus name, snapshots the shown values
 * and subscribes to the center. The adaptors call the getters here on demand. publishChanges
 * recomputes them on each center change and sends one PropertiesChanged signal holding only the
 * values that differ from those last sent. Seek reports from the center go out as the player's
 * Seeked signal in microseconds.
 */
#include "platform/mpris/MprisService.h"

#include "platform/LogCategories.h"
#include "platform/mpris/MprisPlayerAdaptor.h"
#include "platform/mpris/MprisRootAdaptor.h"
#include "platform/mpris/NowPlayingCenter.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDebug>

#include <cmath>

namespace {
const QString kPropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kNoTrack = QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack");

qlonglong microseconds(double seconds)
{
    // Seconds to whole microseconds, rounded: 2.5 becomes 2,500,000, and infinity or NaN becomes
    // 0.
    return std::isfinite(seconds) ? qlonglong(std::llround(seconds * 1e6)) : 0;
}
} // namespace

MprisService::MprisService(NowPlayingCenter &center, QDBusConnection connection, QObject *parent)
    : QObject(parent)
    , m_center(center)
    , m_connection(std::move(connection))
{
    new MprisRootAdaptor(&m_object);
    m_player = new MprisPlayerAdaptor(*this, &m_object);
    // The chain stops at the first failure, so no bus name is taken when the object cannot be
    // exported.
    m_registered = m_connection.isConnected()
        && m_connection.registerObject(QString::fromLatin1(kObjectPath), &m_object, QDBusConnection::ExportAdaptors)
        && registerServiceName();
    if (!m_registered) {
        qCInfo(lcMpris).noquote() << QStringLiteral("MPRIS: desktop media controls are not available (%1)")
                                         .arg(m_connection.lastError().message());
        // Returning before the connections means an unregistered service never publishes changes
        // or Seeked.
        return;
    }
    // These snapshots are what the first publishChanges compares with, so only later differences
    // are signalled.
    m_lastStatus = playbackStatus();
    m_lastMetadata = metadata();
    m_lastCanSeek = canSeek();
    m_lastHasSong = hasSong();
    m_lastVolume = m_center.volume();
    connect(&m_center, &NowPlayingCenter::nowPlayingInfoChanged, this, &MprisService::publishChanges);
    connect(&m_center, &NowPlayingCenter::volumeChanged, this, &MprisService::publishChanges);
    connect(&m_center, &NowPlayingCenter::seeked, this,
            [this](double position) { emit m_player->Seeked(microseconds(position)); });
}

MprisService::~MprisService()
{
    if (m_registered) {
        m_connection.unregisterService(m_serviceName);
        m_connection.unregisterObject(QString::fromLatin1(kObjectPath));
    }
}

bool MprisService::registerServiceName()
{
    // A second running player takes the name MPRIS sets aside for further instances, so each keeps
    // its own desktop controls.
    const QString name = QString::fromLatin1(kServiceName);
    for (const QString &candidate :
         {name, name + QStringLiteral(".instance") + QString::number(QCoreApplication::applicationPid())}) {
        // The plain name is tried first and the pid-suffixed one only when that fails. The name
        // that succeeds is kept so the destructor can unregister it.
        if (m_connection.registerService(candidate)) {
            m_serviceName = candidate;
            return true;
        }
    }
    return false;
}

QString MprisService::trackIdFor(const QString &trackKey)
{
    if (trackKey.isEmpty())
        return kNoTrack;
    // The SHA-256 digest in hex, cut to its first 16 characters, so the same key always yields the
    // same path.
    const QByteArray digest = QCryptographicHash::hash(trackKey.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    return QStringLiteral("/lyrabox/track/") + QString::fromLatin1(digest);
}

QString MprisService::playbackStatus() const
{
    const std::optional<NowPlayingInfo> &info = m_center.nowPlayingInfo();
    // A track with no key counts as stopped only while its rate is 0. With a positive rate it
    // reports Playing.
    if (!info || info->stopped || (info->trackKey.isEmpty() && info->playbackRate == 0))
        return QStringLiteral("Stopped");
    return info->playbackRate > 0 ? QStringLiteral("Playing") : QStringLiteral("Paused");
}

QVariantMap MprisService::metadata() const
{
    QVariantMap map;
    const std::optional<NowPlayingInfo> &info = m_center.nowPlayingInfo();
    // The track id is always present, NoTrack when there is no info or an empty key, so the map is
    // never empty.
    map.insert(QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath(trackIdFor(info ? info->trackKey : QString()))));
    if (!info)
        return map;
    if (info->title)
        map.insert(QStringLiteral("xesam:title"), *info->title);
    if (info->artist)
        map.insert(QStringLiteral("xesam:artist"), QStringList{*info->artist});
    if (info->album)
        map.insert(QStringLiteral("xesam:album"), *info->album);
    // A missing or non-positive duration leaves the length out, which also makes canSeek false and
    // SetPosition ignore requests.
    if (info->playbackDuration && *info->playbackDuration > 0)
        map.insert(QStringLiteral("mpris:length"), microseconds(*info->playbackDuration));
    if (info->artworkFile && info->artworkFile->isLocalFile())
        map.insert(QStringLiteral("mpris:artUrl"), info->artworkFile->toString(QUrl::FullyEncoded));
    return map;
}

qlonglong MprisService::positionMicroseconds() const
{
    const std::optional<NowPlayingInfo> &info = m_center.nowPlayingInfo();
    return info ? microseconds(info->elapsedPlaybackTime) : 0;
}

bool MprisService::canSeek() const
{
    const std::optional<NowPlayingInfo> &info = m_center.nowPlayingInfo();
    return info && info->playbackDuration && *info->playbackDuration > 0;
}

bool MprisService::hasSong() const
{
    const std::optional<NowPlayingInfo> &info = m_center.nowPlayingInfo();
    return info && !info->trackKey.isEmpty();
}

void MprisService::publishChanges()
{
    QVariantMap changed;
    const QString status = playbackStatus();
    if (status != m_lastStatus)
        changed.insert(QStringLiteral("PlaybackStatus"), m_lastStatus = status);
    const QVariantMap shown = metadata();
    // Object paths do not compare inside variants, so the track id is compared as text.
    const auto comparable = [](QVariantMap map) {
        // The map is taken by value, so both shown and m_lastMetadata keep their object path after
        // this comparison.
        map[QStringLiteral("mpris:trackid")] = map.value(QStringLiteral("mpris:trackid")).value<QDBusObjectPath>().path();
        return map;
    };
    if (comparable(shown) != comparable(m_lastMetadata))
        changed.insert(QStringLiteral("Metadata"), m_lastMetadata = shown);
    const bool seekable = canSeek();
    if (seekable != m_lastCanSeek)
        changed.insert(QStringLiteral("CanSeek"), m_lastCanSeek = seekable);
    const bool songShown = hasSong();
    // The four capabilities all follow hasSong, so they change together and are sent together.
    if (songShown != m_lastHasSong) {
        m_lastHasSong = songShown;
        for (const char *name : {"CanPlay", "CanPause", "CanGoNext", "CanGoPrevious"})
            changed.insert(QString::fromLatin1(name), songShown);
    }
    const double volume = m_center.volume();
    // The comparison is exact, so any change in the center's volume is sent, however small.
    if (volume != m_lastVolume)
        changed.insert(QStringLiteral("Volume"), m_lastVolume = volume);
    if (!changed.isEmpty())
        sendPropertiesChanged(changed);
}

void MprisService::sendPropertiesChanged(const QVariantMap &changed)
{
    QDBusMessage signal = QDBusMessage::createSignal(QString::fromLatin1(kObjectPath), kPropertiesInterface,
                                                     QStringLiteral("PropertiesChanged"));
    // The arguments follow PropertiesChanged: interface name, changed values, then an empty list
    // of invalidated names.
    signal << kPlayerInterface << changed << QStringList();
    m_connection.send(signal);
}
