#include "platform/AppPaths.h"
#include "platform/DefaultsStore.h"
#include "services/import/ImportedSongIndex.h"
#include "services/player/PlaybackSnapshot.h"
#include "support/ImportedLibraryFixture.h"
#include "support/PrivateSoundServer.h"
#include "support/TestHome.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <csignal>

using namespace Qt::StringLiterals;

namespace {

// Runs a command without blocking the event loop.
QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    QSignalSpy finished(&process, &QProcess::finished);
    if (!finished.wait(10000))
        return u"<timeout>"_s;
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

QString playerctl(const QStringList &arguments)
{
    return run(u"playerctl"_s, QStringList{u"--player=lyrabox"_s} + arguments);
}

// The player's position as the desktop sees it, in seconds; negative while it does not answer.
double shownPosition()
{
    bool ok = false;
    const double position = playerctl({u"position"_s}).toDouble(&ok);
    return ok ? position : -1.0;
}

std::optional<PlaybackSnapshot> storedSnapshot(const TestHome &home)
{
    const std::optional<QByteArray> json = home.openDefaults()->dataValue(u"lastPlaybackState"_s);
    return json ? PlaybackSnapshot::fromJson(*json) : std::nullopt;
}

// A library of one song, which was left at 1 s the last time; false when it could not be made.
bool leaveOneSongAtOneSecond(const TestHome &home)
{
    if (!ImportedLibraryFixture::write(AppPaths::documentsDirectory(), AppPaths::applicationSupportDirectory(),
                                       {{u"信号"_s, u"歌手"_s, u"专辑"_s, 1}}))
        return false;
    const ImportedSongIndex::LoadResult library =
        ImportedSongIndex(QDir(AppPaths::applicationSupportDirectory()).filePath(u"LocalMusic"_s)).load();
    if (!library.songs || library.songs->size() != 1)
        return false;
    const std::optional<PlaybackSnapshot> earlier =
        PlaybackSnapshot::of(library.songs->first(), 1.0, 30.0, QDateTime::currentDateTimeUtc());
    home.openDefaults()->setValue(u"lastPlaybackState"_s, *earlier->toJson());
    return true;
}

bool startApp(QProcess &app, const QProcessEnvironment &environment)
{
    app.setProcessEnvironment(environment);
    app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    app.start(QStringLiteral(LYRABOX_EXECUTABLE), {});
    return app.waitForStarted();
}

} // namespace

// The real executable, ended the way a log-out or a shutdown ends it: SIGTERM (and its siblings)
// must save what quitting saves.
class TestShutdownSignals : public QObject
{
    Q_OBJECT

private slots:
    void quitSignalSavesTheResumePoint_data();
    void quitSignalSavesTheResumePoint();
    void quitSignalEndsWhileTheSoundServerHangs();
};

void TestShutdownSignals::quitSignalSavesTheResumePoint_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::addRow("SIGTERM") << SIGTERM;
    QTest::addRow("SIGINT") << SIGINT;
    QTest::addRow("SIGHUP") << SIGHUP;
}

void TestShutdownSignals::quitSignalSavesTheResumePoint()
{
    QFETCH(int, signalNumber);
    TestHome home;
    QVERIFY(leaveOneSongAtOneSecond(home));

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"LYRABOX_AUDIO_SINK"_s, u"null"_s);
    QProcess app;
    QVERIFY(startApp(app, environment));
    auto stopApp = qScopeGuard([&app] {
        app.kill();
        app.waitForFinished();
    });

    // Restored where it was left, then played on for a while.
    QTRY_VERIFY_WITH_TIMEOUT(std::abs(shownPosition() - 1.0) < 0.5, 60000);
    playerctl({u"play"_s});
    double reached = 0;
    QTRY_VERIFY_WITH_TIMEOUT((reached = shownPosition()) >= 3.5, 30000);

    QSignalSpy finished(&app, &QProcess::finished);
    ::kill(pid_t(app.processId()), signalNumber);
    QVERIFY(finished.wait(30000));
    QCOMPARE(app.exitStatus(), QProcess::NormalExit);
    QCOMPARE(app.exitCode(), 0);

    const std::optional<PlaybackSnapshot> saved = storedSnapshot(home);
    QVERIFY(saved);
    QVERIFY2(saved->position > reached - 0.01 && saved->position < reached + 1.0,
             qPrintable(u"saved %1 s, heard up to %2 s"_s.arg(saved->position).arg(reached)));

    // The next start stands where this one ended.
    app.start(QStringLiteral(LYRABOX_EXECUTABLE), {});
    QVERIFY(app.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(std::abs(shownPosition() - saved->position) < 1.0, 60000);
}

// The sound server stops answering while a song plays (stopped, or stuck): the desktop is told that
// nothing plays, and a log-out's SIGTERM still ends the player at once.
void TestShutdownSignals::quitSignalEndsWhileTheSoundServerHangs()
{
    TestHome home;
    QVERIFY(leaveOneSongAtOneSecond(home));
    PrivateSoundServer server;
    QTRY_VERIFY_WITH_TIMEOUT(server.answers(), 20000);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(u"LYRABOX_AUDIO_SINK"_s);
    environment.insert(u"PULSE_SERVER"_s, server.address());
    QProcess app;
    QVERIFY(startApp(app, environment));
    auto stopApp = qScopeGuard([&app] {
        app.kill();
        app.waitForFinished();
    });
    QTRY_VERIFY_WITH_TIMEOUT(std::abs(shownPosition() - 1.0) < 0.5, 60000);
    playerctl({u"play"_s});
    QTRY_VERIFY_WITH_TIMEOUT(shownPosition() >= 2.0, 30000);
    QCOMPARE(playerctl({u"status"_s}), u"Playing"_s);

    server.hang();
    QTRY_COMPARE_WITH_TIMEOUT(playerctl({u"status"_s}), u"Paused"_s, 10000);

    QSignalSpy finished(&app, &QProcess::finished);
    QElapsedTimer ending;
    ending.start();
    ::kill(pid_t(app.processId()), SIGTERM);
    QVERIFY(finished.wait(60000));
    QVERIFY2(ending.elapsed() < 2000, qPrintable(u"ended %1 ms after SIGTERM"_s.arg(ending.elapsed())));
    QCOMPARE(app.exitStatus(), QProcess::NormalExit);
    QCOMPARE(app.exitCode(), 0);
}

QTEST_GUILESS_MAIN(TestShutdownSignals)
#include "tst_shutdownsignals.moc"
