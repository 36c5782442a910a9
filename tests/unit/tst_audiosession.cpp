#include "platform/audio/AudioSession.h"

#include <QSignalSpy>
#include <QTest>

class AudioSessionTest : public QObject
{
    Q_OBJECT

private slots:
    void reportsWhetherTheDeviceInUseWent_data();
    void reportsWhetherTheDeviceInUseWent();
};

void AudioSessionTest::reportsWhetherTheDeviceInUseWent_data()
{
    QTest::addColumn<QList<QByteArray>>("first");
    QTest::addColumn<QList<QByteArray>>("second");
    QTest::addColumn<AudioSession::RouteChangeReason>("reason");

    QTest::addRow("headphones unplugged") << QList<QByteArray>{"headphones", "speakers"}
                                          << QList<QByteArray>{"speakers"}
                                          << AudioSession::RouteChangeReason::OldDeviceUnavailable;
    QTest::addRow("headphones plugged in") << QList<QByteArray>{"speakers"}
                                           << QList<QByteArray>{"headphones", "speakers"}
                                           << AudioSession::RouteChangeReason::Other;
    QTest::addRow("another device went") << QList<QByteArray>{"headphones", "hdmi"}
                                         << QList<QByteArray>{"headphones"}
                                         << AudioSession::RouteChangeReason::Other;
    QTest::addRow("last device went") << QList<QByteArray>{"headphones"} << QList<QByteArray>{}
                                      << AudioSession::RouteChangeReason::OldDeviceUnavailable;
}

void AudioSessionTest::reportsWhetherTheDeviceInUseWent()
{
    QFETCH(QList<QByteArray>, first);
    QFETCH(QList<QByteArray>, second);
    QFETCH(AudioSession::RouteChangeReason, reason);
    AudioSession session;
    // The first list makes its first entry the device in use.
    session.updateOutputs(first, first.first());
    QSignalSpy changes(&session, &AudioSession::routeChanged);
    session.updateOutputs(second, second.value(0));
    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes.first().first().value<AudioSession::RouteChangeReason>(), reason);
}

QTEST_GUILESS_MAIN(AudioSessionTest)
#include "tst_audiosession.moc"
