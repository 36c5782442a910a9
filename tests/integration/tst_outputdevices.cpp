#include "support/PrivateSoundServer.h"
#include "support/SoundServerStandIn.h"
#include "support/TestHome.h"

#include "platform/DefaultsStore.h"
#include "platform/SharedInstance.h"
#include "platform/audio/AudioSession.h"
#include "platform/audio/NullSink.h"
#include "platform/audio/PulseAudioSink.h"
#include "platform/audio/PulseOutputDevices.h"
#include "services/player/AudioPlayerService.h"
#include "viewmodels/nowplaying/AudioOutputListModel.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace {
// What pactl printed, or nothing when it failed.
std::optional<QString> pactl(const QStringList &arguments)
{
    QProcess process;
    process.start(u"pactl"_s, arguments);
    if (!process.waitForFinished(10000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

bool lists(const OutputDevices &devices, const OutputDevice &wanted)
{
    const QList<OutputDevice> outputs = devices.outputs();
    return std::find(outputs.begin(), outputs.end(), wanted) != outputs.end();
}

QStringList threadNamesOfThisProcess()
{
    QStringList names;
    const QDir tasks(u"/proc/self/task"_s);
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + u"/comm"_s));
        if (comm.open(QIODevice::ReadOnly))
            names << QString::fromUtf8(comm.readAll()).trimmed();
    }
    return names;
}

// The connections of this process the server holds.
int connectionsOfThisProcess()
{
    const std::optional<QString> clients = pactl({u"list"_s, u"clients"_s});
    return clients ? int(clients->count(u"application.process.id = \"%1\""_s.arg(QCoreApplication::applicationPid())))
                   : -1;
}

// The application's player as the screens reach it, playing to the null sink.
class SharedPlayer
{
public:
    SharedPlayer()
        : m_defaults(m_home.openDefaults())
        , m_player(dependencies())
    {
    }

private:
    AudioPlayerService::Dependencies dependencies()
    {
        AudioPlayerService::Dependencies dependencies;
        dependencies.defaults = m_defaults.get();
        dependencies.network = &m_network;
        dependencies.sinkFactory = [] { return std::make_unique<NullSink>(); };
        dependencies.artworkCacheDirectory = m_home.filePath(u"covers"_s);
        dependencies.clock = [] { return QDateTime::currentDateTimeUtc(); };
        return dependencies;
    }

    TestHome m_home;
    std::unique_ptr<DefaultsStore> m_defaults;
    QNetworkAccessManager m_network;
    SharedInstance<AudioPlayerService> m_player;
};
} // namespace

class TestOutputDevices : public QObject
{
    Q_OBJECT

private slots:
    void followsTheServersSinksAndItsDefault();
    void followsTheServerThroughARestart();
    void noServerMeansNoList();
    void sessionLeavesQtsOwnConnectionUnstarted();
    void serverThatNeverAnswersHoldsUpNothing();
    void oneConnectionWhateverOpensTheMenu();
    void privateServersRunSideBySide();
};

void TestOutputDevices::followsTheServersSinksAndItsDefault()
{
    PrivateSoundServer server;
    QTRY_VERIFY_WITH_TIMEOUT(server.answers(), 20000);
    const PrivateSoundServer::Selection selected = server.select();

    PulseOutputDevices devices;
    QSignalSpy changes(&devices, &OutputDevices::changed);
    QVERIFY(devices.start());
    QTRY_VERIFY(lists(devices, {"private_null", u"Null Output"_s}));
    QCOMPARE(devices.defaultId(), QByteArray("private_null"));
    QTRY_COMPARE(changes.count(), 1);

    changes.clear();
    const std::optional<QString> module = pactl({u"load-module"_s, u"module-null-sink"_s, u"sink_name=headphones"_s,
                                  u"sink_properties=device.description=Headphones"_s});
    QVERIFY(module && !module->isEmpty());
    QTRY_VERIFY(lists(devices, {"headphones", u"Headphones"_s}));
    QTRY_VERIFY(!changes.isEmpty());

    QVERIFY(pactl({u"set-default-sink"_s, u"headphones"_s}));
    QTRY_COMPARE(devices.defaultId(), QByteArray("headphones"));

    changes.clear();
    QVERIFY(pactl({u"unload-module"_s, *module}));
    QTRY_VERIFY(!lists(devices, {"headphones", u"Headphones"_s}));
    QTRY_VERIFY(!changes.isEmpty());
    QCOMPARE(devices.defaultId(), QByteArray("private_null"));
}

// A server restarted (after a crash, say) has its sinks followed again.
void TestOutputDevices::followsTheServerThroughARestart()
{
    PrivateSoundServer server;
    QTRY_VERIFY_WITH_TIMEOUT(server.answers(), 20000);
    const PrivateSoundServer::Selection selected = server.select();
    PulseOutputDevices devices;
    QVERIFY(devices.start());
    QTRY_VERIFY(lists(devices, {"private_null", u"Null Output"_s}));

    server.kill();
    server.start();
    QTRY_VERIFY_WITH_TIMEOUT(server.answers(), 20000);
    QVERIFY(pactl({u"load-module"_s, u"module-null-sink"_s, u"sink_name=headphones"_s,
                   u"sink_properties=device.description=Headphones"_s}));
    QTRY_VERIFY_WITH_TIMEOUT(lists(devices, {"headphones", u"Headphones"_s}), 5000);
}

// A socket nobody listens on: the connection is refused at once.
void TestOutputDevices::noServerMeansNoList()
{
    QTemporaryDir nowhere;
    const PrivateSoundServer::Selection selected(u"unix:"_s + nowhere.filePath(u"native"_s));
    PulseOutputDevices devices;
    QVERIFY(!devices.start());
    QVERIFY(devices.outputs().isEmpty());
}

// Qt tears its own PulseAudio connection down at exit without the lock its loop needs, and now and
// then the process aborts there; with a PulseAudio server about, that connection must never start.
// Its loop runs on a thread libpulse names "threaded-ml" (ours have names of their own).
void TestOutputDevices::sessionLeavesQtsOwnConnectionUnstarted()
{
    PrivateSoundServer server;
    QTRY_VERIFY_WITH_TIMEOUT(server.answers(), 20000);
    const PrivateSoundServer::Selection selected = server.select();

    AudioSession session;
    QTRY_VERIFY(threadNamesOfThisProcess().contains(u"output devices"_s));
    QTRY_VERIFY(!session.devices().outputs().isEmpty());
    QVERIFY(!threadNamesOfThisProcess().contains(u"threaded-ml"_s));
}

// A server that takes connections and never answers (stuck, or stopped): the player, its output
// and the output menu are made at once, and Qt's own PulseAudio connection, which would wait on
// that server too, is not started.
void TestOutputDevices::serverThatNeverAnswersHoldsUpNothing()
{
    SoundServerStandIn hung(SoundServerStandIn::Manner::NeverAnswers);
    QVERIFY(hung.listening());
    const PrivateSoundServer::Selection selected(hung.address());

    QElapsedTimer clock;
    clock.start();
    SharedPlayer player;
    const qint64 playerMs = clock.restart();
    const AudioOutputListModel menu;
    const qint64 menuMs = clock.restart();
    const std::unique_ptr<AudioSink> output = AudioSink::create();
    const qint64 outputMs = clock.elapsed();
    QVERIFY2(playerMs < 500 && menuMs < 500 && outputMs < 500,
             qPrintable(u"player %1 ms, output menu %2 ms, output %3 ms"_s.arg(playerMs).arg(menuMs).arg(outputMs)));
    QVERIFY(dynamic_cast<PulseAudioSink *>(output.get()));
    QVERIFY(!threadNamesOfThisProcess().contains(u"threaded-ml"_s));
    QCOMPARE(menu.rowCount(), 1);
}

// The output menu reads the application's device list: opening it again and again while a song
// plays adds no connection to the server.
void TestOutputDevices::oneConnectionWhateverOpensTheMenu()
{
    PrivateSoundServer server;
    QTRY_VERIFY_WITH_TIMEOUT(server.answers(), 20000);
    const PrivateSoundServer::Selection selected = server.select();
    SharedPlayer player;
    QTRY_COMPARE_WITH_TIMEOUT(connectionsOfThisProcess(), 1, 5000);
    const AudioOutputListModel first;
    const AudioOutputListModel second;
    QTRY_COMPARE(first.rowCount(), 2);
    QCOMPARE(second.rowCount(), 2);
    QCOMPARE(connectionsOfThisProcess(), 1);
}

// Tests run in parallel, each with servers of its own; with a display about, a server off the session
// bus would find one of the display's own and claim a name there that only one server can hold.
void TestOutputDevices::privateServersRunSideBySide()
{
    PrivateSoundServer first;
    QTRY_VERIFY_WITH_TIMEOUT(first.answers(), 20000);
    PrivateSoundServer second;
    QTRY_VERIFY_WITH_TIMEOUT(second.answers(), 20000);
    QVERIFY(first.answers());
}

QTEST_GUILESS_MAIN(TestOutputDevices)
#include "tst_outputdevices.moc"
