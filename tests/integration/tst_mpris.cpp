/*
 * Drives the player service, on a null audio sink, through its MPRIS object on the session bus,
 * the way a desktop would: with playerctl, gdbus and dbus-send run as child processes, and with a
 * second D-Bus connection that listens for the player's signals. Each test gets a fresh home,
 * defaults store, network manager, player and MPRIS service from init, and cleanup tears them down
 * again; startPlayer can swap in a new player in the middle of a test. The bus name the current
 * player took is kept in a file-level variable so the helpers address that player. The player
 * answers D-Bus calls from this process's event loop, so every helper waits on its child process
 * with a signal spy, which keeps that loop turning, rather than blocking.
 */
#include "support/AudioFixtures.h"
#include "support/TestHome.h"

#include "support/TaggedAudioFixtures.h"

#include "models/FallbackNames.h"
#include "platform/AppPaths.h"
#include "platform/DefaultsStore.h"
#include "services/import/LocalMusicImportService.h"
#include "platform/audio/AudioSession.h"
#include "platform/audio/NullSink.h"
#include "platform/audio/OutputDevices.h"
#include "platform/mpris/MprisService.h"
#include "services/player/AudioPlayerService.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QImage>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

namespace {
// The bus name the player under test took (another test's player may hold the plain one).
QString playerBusName;


// Runs a command without blocking the event loop, which has to answer the command's D-Bus calls.
QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    // The spy is made after start() but still catches the signal, because finished is only emitted
    // while the spy's wait turns the event loop.
    QSignalSpy finished(&process, &QProcess::finished);
    if (!finished.wait(10000))
        return QStringLiteral("<timeout>");
    // Only standard output is read; a timeout yields the text "<timeout>", so a comparison against
    // it fails and shows that text.
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

QString playerctl(const QStringList &arguments)
{
    // playerctl names players without the "org.mpris.MediaPlayer2." prefix, so the first three
    // dot-separated parts are dropped: "org.mpris.MediaPlayer2.name.instance42" becomes
    // "name.instance42".
    return run(QStringLiteral("playerctl"), QStringList{QStringLiteral("--player=") + playerBusName.section(QLatin1Char('.'), 3)} + arguments);
}

QStringList gdbusOnPlayer(const QStringList &arguments)
{
    // The gdbus options that address the player's object on the session bus; callers add the call
    // or the introspection they need.
    return QStringList{"--session", "--dest", playerBusName, "--object-path", "/org/mpris/MediaPlayer2"}
        + arguments;
}

// A property of the player interface as gdbus prints it, e.g. "(<true>,)".
QString playerProperty(const QString &name)
{
    // gdbus prints the reply as a tuple of one variant, so a boolean reads "(<true>,)" and a
    // double reads "(<0.25>,)".
    return run(QStringLiteral("gdbus"), QStringList{"call"} + gdbusOnPlayer({"--method", "org.freedesktop.DBus.Properties.Get",
                                                                              "org.mpris.MediaPlayer2.Player", name}));
}

// Sets a property of the player interface; the error text when the bus refused.
QString setPlayerProperty(const QString &name, const QString &value)
{
    QProcess process;
    process.start(QStringLiteral("gdbus"), QStringList{"call"} + gdbusOnPlayer({"--method", "org.freedesktop.DBus.Properties.Set",
                                                                               "org.mpris.MediaPlayer2.Player", name, value}));
    QSignalSpy finished(&process, &QProcess::finished);
    if (!finished.wait(10000))
        return QStringLiteral("<timeout>");
    // An empty string means gdbus exited with 0; a timeout returns "<timeout>", which is not
    // empty, so callers comparing against QString() fail.
    return process.exitCode() == 0 ? QString() : QString::fromUtf8(process.readAllStandardError()).trimmed();
}

// Returns once the player has answered a call from this connection. The bus delivers what one
// connection sends in order, so every signal the player sent before its answer has reached the
// connection's receivers by then.
bool roundTrip(QDBusConnection &observer)
{
    // Work already posted in this process, which may make the player send signals, runs before the
    // probe call goes out, so those signals come ahead of the answer.
    QCoreApplication::sendPostedEvents();
    QDBusMessage get = QDBusMessage::createMethodCall(playerBusName, QStringLiteral("/org/mpris/MediaPlayer2"),
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    get << QStringLiteral("org.mpris.MediaPlayer2.Player") << QStringLiteral("PlaybackStatus");
    QDBusPendingCallWatcher watcher(observer.asyncCall(get));
    QSignalSpy answered(&watcher, &QDBusPendingCallWatcher::finished);
    // An answer that arrived before the spy was made is caught by isFinished() instead.
    if (!watcher.isFinished() && !answered.wait(10000))
        return false;
    // Slot calls queued for signals that came in with the answer are delivered before returning.
    QCoreApplication::sendPostedEvents();
    // False on a timeout or on an error reply.
    return !watcher.isError();
}

} // namespace

// Records the property names of every PropertiesChanged signal it hears.
class PropertiesListener : public QObject
{
    Q_OBJECT

public:
    // One entry per PropertiesChanged signal, listing the property names it carried; tests clear
    // it to count from a chosen point.
    QList<QStringList> changes;

    // Positions from Seeked signals in arrival order, in microseconds: a seek to 7.5 s arrives as
    // 7'500'000.
    QList<qlonglong> seeks;

public slots:
    // The list of invalidated properties is ignored; only the names in the changed map are kept.
    void onChanged(const QString &, const QVariantMap &changed, const QStringList &) { changes << changed.keys(); }
    void onSeeked(qlonglong position) { seeks << position; }
};

// The player as the desktop sees it: playerctl on the test session bus.
class MprisTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void showsTheSongBeingPlayed();
    void desktopCommandsDriveThePlayer_data();
    void desktopCommandsDriveThePlayer();
    void setPositionIgnoresOtherTracksAndBadPositions_data();
    void setPositionIgnoresOtherTracksAndBadPositions();
    void relativeSeekNeedsAKnownLength_data();
    void relativeSeekNeedsAKnownLength();
    void propertiesAreSignalledOnlyWhenTheyChange();
    void openUriIsNotSupported();
    void seekIsAnnounced();
    void importedSongShowsItsCover();
    void interfaceIsThatOfMpris22_data();
    void interfaceIsThatOfMpris22();
    void stopStopsAndPlayStartsFromTheBeginning();
    void volumeIsThePlayersVolume_data();
    void volumeIsThePlayersVolume();
    void rateOnlyTakesOne_data();
    void rateOnlyTakesOne();
    void controlsNeedACurrentSong_data();
    void controlsNeedACurrentSong();
    void placeholderNamesAreNotSent();
    void aSecondPlayerTakesAnInstanceName();

private:
    // Replaces the current player and its MPRIS service with new ones that look up imported songs
    // through the given lookup.
    void startPlayer(const ImportedSongLookup &importedSongs);

    // Generated audio files, made once for the whole test case.
    AudioFixtures m_fixtures;
    QString m_tone;
    QString m_second;
    // Made per test by init and released by cleanup; the services below take raw pointers to the
    // defaults store and the network manager.
    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<DefaultsStore> m_defaults;
    std::unique_ptr<QNetworkAccessManager> m_network;
    std::unique_ptr<AudioPlayerService> m_player;
    std::unique_ptr<MprisService> m_mpris;
    // The two songs built in init, which most tests hand to playSong as the queue.
    QList<Song> m_queue;
};

void MprisTest::initTestCase()
{
    // Without a session bus every test in the case is skipped.
    if (!QDBusConnection::sessionBus().isConnected())
        QSKIP("no session bus (scripts/test.sh provides one)");
    // Both tones are 30.0 long, the same length the songs built in init declare, and 30000000 is
    // the MPRIS length showsTheSongBeingPlayed expects.
    m_tone = m_fixtures.tone(QStringLiteral("a.flac"), 440, 30.0, 8000);
    m_second = m_fixtures.tone(QStringLiteral("b.flac"), 660, 30.0, 8000);
    QVERIFY(!m_tone.isEmpty() && !m_second.isEmpty());
}

// A player on the null sink, shown on the bus; a player shown before goes first.
void MprisTest::startPlayer(const ImportedSongLookup &importedSongs)
{
    // The MPRIS service is built on a reference to the player's now-playing center, so it has to
    // go before the player that owns that center.
    m_mpris.reset();
    m_player.reset();
    AudioPlayerService::Dependencies dependencies;
    dependencies.defaults = m_defaults.get();
    dependencies.network = m_network.get();
    dependencies.importedSongs = importedSongs;
    // Every sink the player asks for is a NullSink, so no sound device is needed.
    dependencies.sinkFactory = [] { return std::make_unique<NullSink>(); };
    dependencies.artworkCacheDirectory = m_home->filePath(QStringLiteral("covers"));
    dependencies.clock = [] { return QDateTime::currentDateTimeUtc(); };
    m_player = std::make_unique<AudioPlayerService>(dependencies);
    m_mpris = std::make_unique<MprisService>(m_player->nowPlayingCenter());
    // From here on the helpers talk to this player, which may hold an instance name rather than
    // the plain one.
    playerBusName = m_mpris->serviceName();
    // The sound server's device list comes in after the player is made, and the player publishes
    // its state again then: what a test hands the media controls must come after it.
    QTRY_VERIFY(!m_player->audioSession().devices().outputs().isEmpty());
}

void MprisTest::init()
{
    // A new home per test, so settings and the cover cache never carry over from one test to the
    // next.
    m_home = std::make_unique<TestHome>();
    m_defaults = m_home->openDefaults();
    m_network = std::make_unique<QNetworkAccessManager>();
    startPlayer({});
    QVERIFY(m_mpris->isRegistered());

    // A small PNG held only in memory; the first song embeds it as its cover, the second song has
    // none.
    QBuffer png;
    QImage(16, 16, QImage::Format_RGB32).save(&png, "PNG");
    Song first(Song::Source::Imported, QStringLiteral("0123456789abcdef"), QStringLiteral("稻香"), QStringLiteral("周杰伦"), QStringLiteral("魔杰座"),
               QStringLiteral("album_1"), 30.0, 1, QDateTime::currentDateTimeUtc(), std::nullopt,
               QUrl::fromLocalFile(m_tone), std::nullopt, png.data());
    Song second(Song::Source::Imported, QStringLiteral("fedcba9876543210"), QStringLiteral("青花瓷"), QStringLiteral("周杰伦"), QStringLiteral("我很忙"),
                QStringLiteral("album_2"), 30.0, 2, QDateTime::currentDateTimeUtc(), std::nullopt,
                QUrl::fromLocalFile(m_second));
    m_queue = {first, second};
}

void MprisTest::cleanup()
{
    // The service goes before the player for the same reason as in startPlayer.
    m_mpris.reset();
    m_player.reset();
    // Gone before the next test makes its own: a home replaced while alive would leave the next
    // test's settings outside any temporary folder, resume point included.
    m_defaults.reset();
    m_home.reset();
}

void MprisTest::showsTheSongBeingPlayed()
{
    // With no song loaded, the player reports Stopped.
    QCOMPARE(playerctl({"status"}), QStringLiteral("Stopped"));
    m_player->playSong(m_queue[0], m_queue);
    QTRY_VERIFY(m_player->duration() > 0);
    const QString shown = playerctl({"metadata", "--format", "{{title}}|{{artist}}|{{album}}|{{mpris:length}}|{{mpris:artUrl}}|{{mpris:trackid}}"});
    // playerctl quotes object paths.
    const QStringList fields = QString(shown).remove(QLatin1Char('\'')).split(QLatin1Char('|'));
    QCOMPARE(fields.size(), 6);
    // mpris:length is in microseconds: 30.0 s becomes 30000000.
    QCOMPARE(fields.mid(0, 4), (QStringList{"稻香", "周杰伦", "魔杰座", "30000000"}));
    // The embedded cover is written into the player's artwork cache directory and shown from there
    // as a file URL.
    QVERIFY2(fields[4].startsWith(QUrl::fromLocalFile(m_home->filePath(QStringLiteral("covers"))).toString()), qPrintable(fields[4]));
    // The track id is a digest, not the song id itself, outside the /org/mpris/ paths that
    // MPRIS reserves.
    QVERIFY2(fields[5].startsWith(QStringLiteral("/lyrabox/track/")), qPrintable(fields[5]));
    QVERIFY(!fields[5].contains(QStringLiteral("0123456789abcdef")));
    QCOMPARE(playerctl({"status"}), QStringLiteral("Playing"));
}

void MprisTest::desktopCommandsDriveThePlayer_data()
{
    QTest::addColumn<QStringList>("command");
    QTest::addColumn<bool>("playing");
    QTest::addColumn<int>("index");
    QTest::addColumn<double>("position");
    // Each row starts with the first song playing, a little into it.
    QTest::addRow("pause") << QStringList{"pause"} << false << 0 << -1.0;
    // From playing, play-pause pauses.
    QTest::addRow("play-pause") << QStringList{"play-pause"} << false << 0 << -1.0;
    QTest::addRow("next") << QStringList{"next"} << true << 1 << -1.0;
    // From the first song of a two-song queue, previous goes to index 1, the last song.
    QTest::addRow("previous wraps") << QStringList{"previous"} << true << 1 << -1.0;
    QTest::addRow("position") << QStringList{"position", "12"} << true << 0 << 12.0;
    // "10+" seeks 10 s forward from a start only a little into the song, so the player lands near
    // 10 s; the check allows 1 s either way.
    QTest::addRow("relative seek") << QStringList{"position", "10+"} << true << 0 << 10.0;
}

void MprisTest::desktopCommandsDriveThePlayer()
{
    QFETCH(QStringList, command);
    QFETCH(bool, playing);
    QFETCH(int, index);
    QFETCH(double, position);
    m_player->playSong(m_queue[0], m_queue);
    QTRY_VERIFY(m_player->duration() > 0);
    // The command's output is not needed; the effect is read back from the player.
    playerctl(command);
    QTRY_COMPARE(m_player->isPlaying(), playing);
    QCOMPARE(m_player->currentIndex(), index);
    if (position >= 0) {
        QTRY_VERIFY(std::abs(m_player->currentTime() - position) < 1.0);
        // The position the bus reports must agree with the player's, in seconds, within the same 1
        // s.
        QTRY_VERIFY(std::abs(playerctl({"position"}).toDouble() - position) < 1.0);
    }
}

void MprisTest::setPositionIgnoresOtherTracksAndBadPositions_data()
{
    QTest::addColumn<bool>("sameTrack");
    QTest::addColumn<qlonglong>("position");
    QTest::addColumn<bool>("moves");
    // SetPosition takes microseconds: 20'000'000 is 20 s, inside the 30 s song.
    QTest::addRow("this track") << true << qlonglong(20'000'000) << true;
    QTest::addRow("another track") << false << qlonglong(20'000'000) << false;
    QTest::addRow("negative") << true << qlonglong(-1) << false;
    // 31'000'000 is 31 s, past the end of the 30 s song.
    QTest::addRow("past the end") << true << qlonglong(31'000'000) << false;
}

void MprisTest::setPositionIgnoresOtherTracksAndBadPositions()
{
    QFETCH(bool, sameTrack);
    QFETCH(qlonglong, position);
    QFETCH(bool, moves);
    m_player->playSong(m_queue[0], m_queue);
    QTRY_VERIFY(m_player->duration() > 0);
    // The other song's track id stands for a track that is not the current one.
    const QString track = sameTrack ? MprisService::trackIdFor(m_queue[0].id()) : MprisService::trackIdFor(m_queue[1].id());
    run(QStringLiteral("dbus-send"), {"--session", "--print-reply", QStringLiteral("--dest=") + playerBusName,
                                      "/org/mpris/MediaPlayer2", "org.mpris.MediaPlayer2.Player.SetPosition",
                                      "objpath:" + track, "int64:" + QString::number(position)});
    if (moves)
        QTRY_VERIFY(m_player->currentTime() >= 19.9);
    else
        QVERIFY(m_player->currentTime() < 5.0);
}

void MprisTest::relativeSeekNeedsAKnownLength_data()
{
    QTest::addColumn<std::optional<double>>("length");
    QTest::addColumn<QList<double>>("targets");
    QTest::addRow("length known") << std::optional<double>(30.0) << QList<double>{25.0};
    // A stream whose length is not known yet cannot seek; it must not jump back to its start.
    QTest::addRow("length not known yet") << std::optional<double>() << QList<double>{};
}

void MprisTest::relativeSeekNeedsAKnownLength()
{
    QFETCH(std::optional<double>, length);
    QFETCH(QList<double>, targets);
    // Fills the now-playing center directly, with no song in the player: 20 s into a stream whose
    // length the row sets.
    NowPlayingCenter &center = m_player->nowPlayingCenter();
    NowPlayingInfo info;
    info.trackKey = QStringLiteral("stream");
    info.title = QStringLiteral("电台");
    info.playbackDuration = length;
    info.elapsedPlaybackTime = 20.0;
    info.playbackRate = 1.0;
    center.setNowPlayingInfo(info);
    QSignalSpy asked(&center, &NowPlayingCenter::changePlaybackPositionCommand);
    // Seek is relative and in microseconds: 5000000 is 5 s, so with a 30 s length the target is 20
    // + 5 = 25 s.
    run(QStringLiteral("dbus-send"), {"--session", "--print-reply", QStringLiteral("--dest=") + playerBusName,
                                      "/org/mpris/MediaPlayer2", "org.mpris.MediaPlayer2.Player.Seek",
                                      "int64:5000000"});
    // dbus-send had its reply: the player has handled the call.
    QCoreApplication::sendPostedEvents();
    QList<double> seen;
    // The first argument of each emission is the target position in seconds.
    for (const QList<QVariant> &call : asked)
        seen << call.at(0).toDouble();
    QCOMPARE(seen, targets);
}

void MprisTest::propertiesAreSignalledOnlyWhenTheyChange()
{
    // A connection of its own, so the player's signals travel over the bus to the listener;
    // connecting with an empty service matches any sender.
    QDBusConnection observer = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("observer"));
    PropertiesListener listener;
    QVERIFY(observer.connect(QString(), QStringLiteral("/org/mpris/MediaPlayer2"),
                             QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"),
                             &listener, SLOT(onChanged(QString,QVariantMap,QStringList))));
    m_player->playSong(m_queue[0], m_queue);
    // Starting playback sends a burst of changes; the test waits for it and then clears it so only
    // later signals count.
    QTRY_VERIFY(m_player->currentTime() > 0.3);
    QTRY_VERIFY(!listener.changes.isEmpty());
    listener.changes.clear();
    // A second of playback: the position moves four times a second and is never signalled.
    QSignalSpy ticks(m_player.get(), &AudioPlayerService::currentTimeChanged);
    // Four ticks of the position at four a second is about a second of playback.
    QTRY_VERIFY(ticks.count() >= 4);
    // Every signal sent during that second has reached the listener once the round trip is back.
    QVERIFY(roundTrip(observer));
    QCOMPARE(listener.changes, QList<QStringList>());

    m_player->pause();
    // Pausing changes only PlaybackStatus, in exactly one signal.
    QTRY_COMPARE(listener.changes, (QList<QStringList>{{"PlaybackStatus"}}));
    listener.changes.clear();
    m_player->next();
    // Changes may come in one signal or in several, so the names from all of them are merged
    // before checking.
    const auto allChanged = [&] {
        QStringList all;
        for (const QStringList &keys : listener.changes)
            all << keys;
        return all;
    };
    QTRY_VERIFY(allChanged().contains(QStringLiteral("Metadata")));
    QTRY_VERIFY(allChanged().contains(QStringLiteral("PlaybackStatus")));
    // connectToBus returns an open connection of the same name if one exists, so this name is
    // released for seekIsAnnounced.
    QDBusConnection::disconnectFromBus(QStringLiteral("observer"));
}

void MprisTest::openUriIsNotSupported()
{
    QProcess process;
    process.start(QStringLiteral("dbus-send"), {"--session", "--print-reply", QStringLiteral("--dest=") + playerBusName,
                                                "/org/mpris/MediaPlayer2", "org.mpris.MediaPlayer2.Player.OpenUri",
                                                "string:file:///etc/passwd"});
    QSignalSpy finished(&process, &QProcess::finished);
    QVERIFY(finished.wait(10000));
    // The call fails with a D-Bus error, which makes dbus-send exit non-zero and print the error
    // name on standard error.
    QVERIFY(process.exitCode() != 0);
    QVERIFY(QString::fromUtf8(process.readAllStandardError()).contains(QStringLiteral("NotSupported")));
}

void MprisTest::seekIsAnnounced()
{
    QDBusConnection observer = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("observer"));
    PropertiesListener listener;
    QVERIFY(observer.connect(QString(), QStringLiteral("/org/mpris/MediaPlayer2"),
                             QStringLiteral("org.mpris.MediaPlayer2.Player"), QStringLiteral("Seeked"), &listener,
                             SLOT(onSeeked(qlonglong))));
    m_player->playSong(m_queue[0], m_queue);
    QTRY_VERIFY(m_player->duration() > 0);
    // Any Seeked sent when playback started would have arrived by now; none should have been sent.
    QVERIFY(roundTrip(observer));
    QVERIFY(listener.seeks.isEmpty());
    m_player->seek(7.5);
    // A seek made by the player itself is announced in microseconds: 7.5 s gives 7'500'000.
    QTRY_COMPARE(listener.seeks, QList<qlonglong>{7'500'000});
    QDBusConnection::disconnectFromBus(QStringLiteral("observer"));
}

// Import, play, and the desktop shows the cover the import store keeps in its side file: the
// same picture every reader of the song gets.
void MprisTest::importedSongShowsItsCover()
{
    LocalMusicImportService store(AppPaths::documentsDirectory(), AppPaths::applicationSupportDirectory());
    QTemporaryDir picked;
    // The tagged file is copied under a new name into a temporary folder and imported from there.
    const std::optional<Song> song = awaitFuture(store.importFile(
        QUrl::fromLocalFile(TaggedAudioFixtures::place(QStringLiteral("tagged.mp3"), picked.path(), QStringLiteral("夜航.mp3")))));
    QVERIFY(song);
    // The song carries no cover bytes, so the picture can only come from the store's side file.
    QVERIFY(!song->artworkData());
    const QImage expected = *store.getArtwork(*song);

    ImportedSongLookup lookup;
    // The player asks the store for the cover file of an imported song by its id.
    lookup.artworkFileURL = [&store](const QString &id) { return store.artworkFileURL(id); };
    // Replaces the player init made with one that uses this lookup.
    startPlayer(lookup);
    QVERIFY(m_mpris->isRegistered());

    m_player->playSong(*song, {*song});
    QTRY_VERIFY(m_player->duration() > 0);
    const QUrl shown(playerctl({"metadata", "mpris:artUrl"}));
    QVERIFY2(shown.isLocalFile(), qPrintable(shown.toString()));
    const QImage cover(shown.toLocalFile());
    QVERIFY(!cover.isNull());
    // Both images go to one format so the comparison is of pixels and not of storage format.
    QCOMPARE(cover.convertToFormat(QImage::Format_RGB32), expected.convertToFormat(QImage::Format_RGB32));
    // The player reads the store, which goes at the end of this function.
    m_mpris.reset();
    m_player.reset();
}

void MprisTest::interfaceIsThatOfMpris22_data()
{
    // Every member the MPRIS 2.2 interface requires of a player without a track list, with
    // its D-Bus signature and, for properties, its access.
    QTest::addColumn<QString>("interface");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("signature");
    const QString root = QStringLiteral("org.mpris.MediaPlayer2");
    const QString player = QStringLiteral("org.mpris.MediaPlayer2.Player");
    // Methods are checked only for being present; their signature column is empty.
    for (const char *method : {"Raise", "Quit"})
        QTest::addRow("%s", method) << root << "method" << method << "";
    const std::pair<const char *, const char *> rootProperties[] = {
        {"CanQuit", "b read"}, {"CanRaise", "b read"}, {"HasTrackList", "b read"}, {"Identity", "s read"},
        {"SupportedUriSchemes", "as read"}, {"SupportedMimeTypes", "as read"}, {"DesktopEntry", "s read"}};
    for (const auto &[name, signature] : rootProperties)
        QTest::addRow("%s", name) << root << "property" << name << signature;
    for (const char *method : {"Next", "Previous", "Pause", "PlayPause", "Stop", "Play"})
        QTest::addRow("%s", method) << player << "method" << method << "";
    // Only arguments going in are listed: Seek takes an offset, SetPosition a track id and a
    // position.
    QTest::addRow("Seek") << player << "method" << "Seek" << "x";
    QTest::addRow("SetPosition") << player << "method" << "SetPosition" << "ox";
    QTest::addRow("OpenUri") << player << "method" << "OpenUri" << "s";
    // For a signal every argument counts.
    QTest::addRow("Seeked") << player << "signal" << "Seeked" << "x";
    const std::pair<const char *, const char *> playerProperties[] = {
        {"PlaybackStatus", "s read"}, {"Rate", "d readwrite"},     {"Metadata", "a{sv} read"},
        {"Volume", "d readwrite"},    {"Position", "x read"},      {"MinimumRate", "d read"},
        {"MaximumRate", "d read"},    {"CanGoNext", "b read"},     {"CanGoPrevious", "b read"},
        {"CanPlay", "b read"},        {"CanPause", "b read"},      {"CanSeek", "b read"},
        {"CanControl", "b read"}};
    for (const auto &[name, signature] : playerProperties)
        QTest::addRow("%s", name) << player << "property" << name << signature;
}

void MprisTest::interfaceIsThatOfMpris22()
{
    QFETCH(QString, interface);
    QFETCH(QString, kind);
    QFETCH(QString, name);
    QFETCH(QString, signature);
    // The full introspection XML of the player's object, every interface included.
    const QString xml = run(QStringLiteral("gdbus"), QStringList{"introspect", "--xml"} + gdbusOnPlayer({}));
    QXmlStreamReader reader(xml);
    QString currentInterface;
    QString found;
    // Set while the parser is inside the member the row names, so that member's arg elements are
    // added to what was found.
    bool inMember = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == QLatin1String("interface"))
            currentInterface = reader.attributes().value(QLatin1String("name")).toString();
        // Only start elements of the row's interface are looked at; everything else is skipped.
        if (!reader.isStartElement() || currentInterface != interface)
            continue;
        if (reader.name() == kind && reader.attributes().value(QLatin1String("name")) == name) {
            inMember = true;
            found = QStringLiteral("present");
            // A property is recorded as its type and access, e.g. "d readwrite".
            if (kind == QLatin1String("property"))
                found = reader.attributes().value(QLatin1String("type")).toString() + QLatin1Char(' ')
                    + reader.attributes().value(QLatin1String("access")).toString();
        } else if (inMember && reader.name() == QLatin1String("arg")
                   && (kind == QLatin1String("signal")
                       || reader.attributes().value(QLatin1String("direction")) != QLatin1String("out"))) {
            found += QLatin1Char(' ') + reader.attributes().value(QLatin1String("type")).toString();
        } else if (reader.name() == QLatin1String("method") || reader.name() == QLatin1String("signal")
                   || reader.name() == QLatin1String("property")) {
            inMember = false;
        }
    }
    // A member that is never found leaves found empty, which then differs from expected.
    QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));
    // Built the same way as found: "ox" becomes "present o x", while a property's signature is
    // used as it stands.
    QString expected = kind == QLatin1String("property") ? signature : QStringLiteral("present");
    if (kind != QLatin1String("property")) {
        for (const QChar type : signature)
            expected += QLatin1Char(' ') + type;
    }
    QCOMPARE(found, expected);
}

void MprisTest::stopStopsAndPlayStartsFromTheBeginning()
{
    m_player->playSong(m_queue[0], m_queue);
    QTRY_VERIFY(m_player->currentTime() > 1.0);
    // Stop keeps the current song but goes back to its start.
    playerctl({"stop"});
    QTRY_COMPARE(playerctl({"status"}), QStringLiteral("Stopped"));
    QVERIFY(!m_player->isPlaying());
    QTRY_COMPARE(m_player->currentTime(), 0.0);
    QCOMPARE(m_player->currentIndex(), 0);
    // Play after stop starts the same song from its beginning, hence a time above 0.2 s but under
    // 1 s.
    playerctl({"play"});
    QTRY_COMPARE(playerctl({"status"}), QStringLiteral("Playing"));
    QTRY_VERIFY(m_player->currentTime() > 0.2);
    QVERIFY2(m_player->currentTime() < 1.0, qPrintable(QString::number(m_player->currentTime())));
}

void MprisTest::volumeIsThePlayersVolume_data()
{
    QTest::addColumn<QString>("written");
    QTest::addColumn<double>("volume");
    QTest::addColumn<QString>("shown");
    // A written volume is clamped to the range 0 to 1, as the last two rows show.
    QTest::addRow("a quarter") << "<0.25>" << 0.25 << "(<0.25>,)";
    QTest::addRow("silent") << "<0.0>" << 0.0 << "(<0.0>,)";
    QTest::addRow("above full is full") << "<1.5>" << 1.0 << "(<1.0>,)";
    QTest::addRow("below silent is silent") << "<-0.5>" << 0.0 << "(<0.0>,)";
}

void MprisTest::volumeIsThePlayersVolume()
{
    QFETCH(QString, written);
    QFETCH(double, volume);
    QFETCH(QString, shown);
    // Each row starts from 0.5, so a change to the written value is seen.
    m_player->setVolume(0.5f);
    QCOMPARE(playerProperty(QStringLiteral("Volume")), QStringLiteral("(<0.5>,)"));
    QCOMPARE(setPlayerProperty(QStringLiteral("Volume"), written), QString());
    // The player stores a float, so the expected double is narrowed before comparing.
    QTRY_COMPARE(m_player->volume(), float(volume));
    QCOMPARE(playerProperty(QStringLiteral("Volume")), shown);
}

void MprisTest::rateOnlyTakesOne_data()
{
    QTest::addColumn<QString>("written");
    QTest::addColumn<bool>("playing");
    // Only 1.0 plays normally; 0.0 pauses; any other rate is ignored.
    QTest::addRow("1.0 is taken") << "<1.0>" << true;
    QTest::addRow("0.0 pauses") << "<0.0>" << false;
    QTest::addRow("another rate is ignored") << "<2.0>" << true;
}

void MprisTest::rateOnlyTakesOne()
{
    QFETCH(QString, written);
    QFETCH(bool, playing);
    m_player->playSong(m_queue[0], m_queue);
    QTRY_VERIFY(m_player->isPlaying());
    // The Set call succeeds even for a rate that is ignored.
    QCOMPARE(setPlayerProperty(QStringLiteral("Rate"), written), QString());
    // gdbus had its reply: the player has handled the call.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(m_player->isPlaying(), playing);
    // Rate always reads back as 1.0, whatever was written.
    QCOMPARE(playerProperty(QStringLiteral("Rate")), QStringLiteral("(<1.0>,)"));
}

void MprisTest::controlsNeedACurrentSong_data()
{
    QTest::addColumn<QString>("property");
    // Each property is checked on its own: false with no current song, true once one plays.
    for (const char *name : {"CanPlay", "CanPause", "CanGoNext", "CanGoPrevious"})
        QTest::addRow("%s", name) << name;
}

void MprisTest::controlsNeedACurrentSong()
{
    QFETCH(QString, property);
    QCOMPARE(playerProperty(property), QStringLiteral("(<false>,)"));
    // CanControl is true even with no song loaded.
    QCOMPARE(playerProperty(QStringLiteral("CanControl")), QStringLiteral("(<true>,)"));
    m_player->playSong(m_queue[0], m_queue);
    QTRY_COMPARE(playerProperty(property), QStringLiteral("(<true>,)"));
}

void MprisTest::placeholderNamesAreNotSent()
{
    // The artist and album are the placeholder names the app uses for missing tags.
    Song untagged(Song::Source::Imported, QStringLiteral("1111222233334444"), QStringLiteral("录音"), FallbackNames::artist(), FallbackNames::album(),
                  QStringLiteral("album_3"), 30.0, 0, QDateTime::currentDateTimeUtc(), std::nullopt, QUrl::fromLocalFile(m_tone));
    m_player->playSong(untagged, {untagged});
    QTRY_VERIFY(m_player->duration() > 0);
    // The metadata is read straight from the service, so missing keys can be told apart from empty
    // ones.
    const QVariantMap shown = m_mpris->metadata();
    QCOMPARE(shown.value(QStringLiteral("xesam:title")).toString(), QStringLiteral("录音"));
    QVERIFY(!shown.contains(QStringLiteral("xesam:artist")));
    QVERIFY(!shown.contains(QStringLiteral("xesam:album")));
    // playerctl prints empty fields for the keys that were left out.
    QCOMPARE(playerctl({"metadata", "--format", "{{artist}}|{{album}}"}), QStringLiteral("|"));
}

// Two players on one desktop each keep their controls: the second takes the instance name.
void MprisTest::aSecondPlayerTakesAnInstanceName()
{
    // The second player shares the defaults store and network manager but gets a cover cache
    // directory of its own.
    AudioPlayerService::Dependencies dependencies;
    dependencies.defaults = m_defaults.get();
    dependencies.network = m_network.get();
    dependencies.sinkFactory = [] { return std::make_unique<NullSink>(); };
    dependencies.artworkCacheDirectory = m_home->filePath(QStringLiteral("covers2"));
    dependencies.clock = [] { return QDateTime::currentDateTimeUtc(); };
    AudioPlayerService secondPlayer(dependencies);
    // A second player is another process, with a connection of its own.
    const QString connectionName = QStringLiteral("second player");
    // A named connection of its own, so it can be removed after the test.
    MprisService second(secondPlayer.nowPlayingCenter(),
                        QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName));
    // The guard disconnects even when a check below returns early from the test.
    const auto disconnect = qScopeGuard([&] { QDBusConnection::disconnectFromBus(connectionName); });
    QVERIFY(second.isRegistered());
    // The name taken is the plain service name plus ".instance" and this process's id.
    QCOMPARE(second.serviceName(), QString::fromLatin1(MprisService::kServiceName) + QStringLiteral(".instance")
                                       + QString::number(QCoreApplication::applicationPid()));

    const QStringList players = run(QStringLiteral("playerctl"), {QStringLiteral("--list-all")}).split(QLatin1Char('\n'));
    // playerctl lists players without the first three parts of the bus name, as playerctl() does.
    QVERIFY2(players.contains(second.serviceName().section(QLatin1Char('.'), 3)), qPrintable(players.join(u',')));
}

QTEST_GUILESS_MAIN(MprisTest)
#include "tst_mpris.moc"
