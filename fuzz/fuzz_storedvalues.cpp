// The stored values the services read when they start: the equalizer, the lyric offsets, the
// resume point, the pending usage events, the announcement choices and the stored WebDAV servers
// and songs. The input is a settings file; each service starts on it. What must hold: the
// equalizer has ten finite bands and a finite gain; whatever a service keeps and writes again reads
// back the same in the next start. The file lies in a memory folder.
#include "FuzzSupport.h"

#include "platform/DefaultsFileReader.h"
#include "platform/DefaultsStore.h"
#include "services/backend/AnnouncementService.h"
#include "services/backend/BackendClient.h"
#include "services/backend/LoggingService.h"
#include "services/equalizer/EqualizerService.h"
#include "services/lyrics/LyricsOffsetService.h"
#include "services/player/PlaybackSnapshotStore.h"
#include "services/webdav/WebDAVService.h"

#include <QNetworkAccessManager>

#include <cmath>

namespace {

const QDateTime kNow = QDateTime::fromSecsSinceEpoch(1'750'000'000, Qt::UTC);

void checkEqualizer(DefaultsStore &defaults)
{
    EqualizerService first(defaults);
    FuzzSupport::require(first.bands().size() == 10);
    for (const float band : first.bands())
        FuzzSupport::require(std::isfinite(band));
    FuzzSupport::require(std::isfinite(first.preampGain()));
    // An assignment writes every value; the write is posted.
    first.setPreampGain(first.preampGain());
    QCoreApplication::sendPostedEvents();
    const EqualizerService again(defaults);
    FuzzSupport::require(again.isEnabled() == first.isEnabled() && again.currentPreset() == first.currentPreset()
                         && again.bands() == first.bands() && again.preampGain() == first.preampGain());
}

void checkLyricOffsets(DefaultsStore &defaults)
{
    LyricsOffsetService first(defaults);
    for (const QString &key : defaults.keys()) {
        if (!key.startsWith(QStringLiteral("lyricsOffset_")))
            continue;
        const QString song = key.mid(13);
        const qint64 offset = first.getOffset(song);
        first.setOffset(offset, song);
        FuzzSupport::require(LyricsOffsetService(defaults).getOffset(song) == offset);
    }
}

void checkResumePoint(DefaultsStore &defaults)
{
    PlaybackSnapshotStore store(defaults, [] { return kNow; });
    const std::optional<PlaybackSnapshot> snapshot = store.load();
    if (!snapshot)
        return;
    store.save(snapshot, true);
    const std::optional<PlaybackSnapshot> again = store.load();
    FuzzSupport::require(again && again->toJson() == snapshot->toJson());
}

void checkBackendChoices(DefaultsStore &defaults)
{
    static QNetworkAccessManager network;
    static BackendClient client(network);
    const auto clock = [] { return kNow; };
    const LoggingService first({&defaults, &client, clock, std::chrono::hours(1)});
    FuzzSupport::require(first.pendingLogs().size() <= LoggingService::maximumQueuedEvents);
    const LoggingService again({&defaults, &client, clock, std::chrono::hours(1)});
    FuzzSupport::require(again.pendingLogs() == first.pendingLogs());
    const AnnouncementService announcements({&defaults, &client, clock});
    Q_UNUSED(announcements);
}

void checkWebDAV(DefaultsStore &defaults)
{
    const WebDAVService::Keychain nothingStored{
        [](const QString &, const QString &) { return false; },
        [](const QString &) { return std::optional<QString>(); },
        [](const QString &) { return true; },
    };
    const WebDAVService first({&defaults, nothingStored, [] { return kNow; }});
    const WebDAVService again({&defaults, nothingStored, [] { return kNow; }});
    FuzzSupport::require(again.configs().size() == first.configs().size());
    FuzzSupport::require(again.webDAVSongs().size() == first.webDAVSongs().size());
    for (qsizetype i = 0; i < first.webDAVSongs().size(); ++i)
        FuzzSupport::require(FuzzSupport::written(again.webDAVSongs().at(i).toJson())
                             == FuzzSupport::written(first.webDAVSongs().at(i).toJson()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::quiet();
    FuzzSupport::application();
    const QByteArray content = FuzzSupport::bytes(data, size);
    if (!DefaultsFileReader::read(content))
        return 0;
    const QString path = FuzzSupport::writeFile(QStringLiteral("stored/defaults.dat"), content);
    DefaultsStore defaults(path);
    checkEqualizer(defaults);
    checkLyricOffsets(defaults);
    checkResumePoint(defaults);
    checkBackendChoices(defaults);
    checkWebDAV(defaults);
    // What a start left behind (posted writes, replies of nothing) goes before the next input.
    QCoreApplication::sendPostedEvents();
    return 0;
}
