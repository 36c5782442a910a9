#include "support/PrivateSoundServer.h"

#include "platform/audio/AudioSession.h"
#include "platform/audio/PulseOutputDevices.h"

#include <QDir>
#include <QFile>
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
} // namespace

class TestOutputDevices : public QObject
{
    Q_OBJECT

private slots:
    void followsTheServersSinksAndItsDefault();
    void followsTheServerThroughARestart();
    void noServerMeansNoList();
    void sessionLeavesQtsOwnConnectionUnstarted();
    void privateServersRunSideBySide();
};

void TestOutputDevices::followsTheServersSinksAndItsDefault()
{
    PrivateSoundServer server;
    QTRY_VERIFY_WITH_TIMEOUT(server.answers(), 20000);
    const PrivateSoundServer::Selection selected = server.select();

    PulseOutputDevices devices;
    QVERIFY(devices.start());
    QVERIFY(lists(devices, {"private_null", u"Null Output"_s}));
    QCOMPARE(devices.defaultId(), QByteArray("private_null"));

    QSignalSpy changes(&devices, &OutputDevices::changed);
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
    QVERIFY(!threadNamesOfThisProcess().contains(u"threaded-ml"_s));
    QVERIFY(threadNamesOfThisProcess().contains(u"output devices"_s));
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
