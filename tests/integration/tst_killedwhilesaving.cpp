#include "platform/DefaultsFileReader.h"
#include "platform/DefaultsStore.h"
#include "support/TestHome.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Set in the environment of the copy of this program that writes settings until it is killed.
constexpr char kWriterVariable[] = "LYRABOX_TEST_SETTINGS_WRITER";

// A megabyte that tells which change made it, so a file that mixes two saves shows.
QByteArray payload(qint64 counter)
{
    QByteArray bytes(1024 * 1024, char('a' + counter % 26));
    return bytes + QByteArray::number(counter);
}

// The writer: one change per event-loop turn, each a new counter with its payload, from the
// counter the file holds on; the number of every change made goes to the standard output.
int runWriter(const QString &path)
{
    DefaultsStore store(path);
    qint64 counter = store.integerValue(u"counter"_s).value_or(0);
    QTimer turn;
    QObject::connect(&turn, &QTimer::timeout, [&] {
        ++counter;
        store.setValues({{u"counter"_s, counter}, {u"payload"_s, payload(counter)}});
        std::printf("%lld\n", static_cast<long long>(counter));
        std::fflush(stdout);
    });
    turn.start(0);
    return QCoreApplication::exec();
}

QByteArray fileContent(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The counter of a whole save, or -1 when the file does not read or mixes saves.
qint64 wholeSave(const QString &path)
{
    const std::optional<QVariantMap> values = DefaultsFileReader::read(fileContent(path));
    if (!values)
        return -1;
    const qint64 counter = values->value(u"counter"_s).toLongLong();
    return values->value(u"payload"_s).toByteArray() == payload(counter) ? counter : -1;
}

} // namespace

// A kill -9 can come at any moment of a save (the settings are written from a worker thread
// while the program goes on): the file it leaves is always one whole save, the old one or a new
// one, never a torn or mixed one, and never an older one than before.
class TestKilledWhileSaving : public QObject
{
    Q_OBJECT

private slots:
    void killedAtAnyMomentLeavesAWholeSave();
};

void TestKilledWhileSaving::killedAtAnyMomentLeavesAWholeSave()
{
    TestHome home;
    const QString path = home.filePath(u"defaults.dat"_s);
    const QString lastGood = path + u".last-good"_s;
    DefaultsStore(path).setValues({{u"counter"_s, 0}, {u"payload"_s, payload(0)}});
    qint64 stored = wholeSave(path);
    QCOMPARE(stored, 0);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kWriterVariable), path);
    // Killed after a growing number of changes, so the kill falls on every stage of a write;
    // the last round waits for a save to land first.
    for (int round = 0; round <= 12; ++round) {
        QProcess writer;
        writer.setProcessEnvironment(environment);
        writer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        writer.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(writer.waitForStarted());
        QByteArray output;
        const auto changes = [&] {
            output += writer.readAllStandardOutput();
            return output.count('\n');
        };
        const qint64 before = stored;
        if (round < 12)
            QTRY_VERIFY_WITH_TIMEOUT(changes() > round * 3, 60000);
        else
            QTRY_VERIFY_WITH_TIMEOUT(wholeSave(path) > before, 60000);
        ::kill(pid_t(writer.processId()), SIGKILL);
        QVERIFY(writer.waitForFinished());

        stored = wholeSave(path);
        QVERIFY2(stored >= before, qPrintable(u"round %1: %2 after %3"_s.arg(round).arg(stored).arg(before)));
        const qint64 copy = wholeSave(lastGood);
        QVERIFY2(copy >= 0 && copy <= stored, qPrintable(u"round %1: copy %2, file %3"_s.arg(round).arg(copy).arg(stored)));
    }
    QVERIFY(stored > 0);
}

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    if (qEnvironmentVariableIsSet(kWriterVariable))
        return runWriter(qEnvironmentVariable(kWriterVariable));
    TestKilledWhileSaving test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_killedwhilesaving.moc"
