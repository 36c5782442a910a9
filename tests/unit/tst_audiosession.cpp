/*
 * Checks that AudioSession gives the right reason when its list of outputs changes. Each test sets
 * up a session with a first list of outputs and an optional chosen output. It then applies a
 * second list and expects exactly one routeChanged signal, carrying the RouteChangeReason from the
 * data table.
 */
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

// Each row expects OldDeviceUnavailable exactly when the output in use has gone from the second
// list. The output in use is the chosen one if the first list contains it, otherwise the first
// list's first entry (the default). Any other change expects Other.
void AudioSessionTest::reportsWhetherTheDeviceInUseWent_data()
{
    QTest::addColumn<QList<QByteArray>>("first");
    // The output the user sent playback to; empty: the default one.
    QTest::addColumn<QByteArray>("chosen");
    QTest::addColumn<QList<QByteArray>>("second");
    QTest::addColumn<AudioSession::RouteChangeReason>("reason");

    QTest::addRow("headphones unplugged") << QList<QByteArray>{"headphones", "speakers"} << QByteArray()
                                          << QList<QByteArray>{"speakers"}
                                          << AudioSession::RouteChangeReason::OldDeviceUnavailable;
    QTest::addRow("headphones plugged in") << QList<QByteArray>{"speakers"} << QByteArray()
                                           << QList<QByteArray>{"headphones", "speakers"}
                                           << AudioSession::RouteChangeReason::Other;
    QTest::addRow("another device went") << QList<QByteArray>{"headphones", "hdmi"} << QByteArray()
                                         << QList<QByteArray>{"headphones"}
                                         << AudioSession::RouteChangeReason::Other;
    QTest::addRow("last device went") << QList<QByteArray>{"headphones"} << QByteArray() << QList<QByteArray>{}
                                      << AudioSession::RouteChangeReason::OldDeviceUnavailable;
    // Bluetooth is chosen and present, so it is the output in use, and it is missing afterwards.
    QTest::addRow("chosen speaker switched off") << QList<QByteArray>{"headphones", "bluetooth"} << QByteArray("bluetooth")
                                                 << QList<QByteArray>{"headphones"}
                                                 << AudioSession::RouteChangeReason::OldDeviceUnavailable;
    QTest::addRow("default went while the chosen one plays")
        << QList<QByteArray>{"headphones", "bluetooth"} << QByteArray("bluetooth") << QList<QByteArray>{"bluetooth"}
        << AudioSession::RouteChangeReason::Other;
    // Bluetooth is chosen but was never in the first list, so playback used the default,
    // headphones, which went.
    QTest::addRow("chosen device absent, default went")
        << QList<QByteArray>{"headphones", "hdmi"} << QByteArray("bluetooth") << QList<QByteArray>{"hdmi"}
        << AudioSession::RouteChangeReason::OldDeviceUnavailable;
    QTest::addRow("chosen device absent, another went")
        << QList<QByteArray>{"headphones", "hdmi"} << QByteArray("bluetooth") << QList<QByteArray>{"headphones"}
        << AudioSession::RouteChangeReason::Other;
}

void AudioSessionTest::reportsWhetherTheDeviceInUseWent()
{
    QFETCH(QList<QByteArray>, first);
    QFETCH(QByteArray, chosen);
    QFETCH(QList<QByteArray>, second);
    QFETCH(AudioSession::RouteChangeReason, reason);
    AudioSession session;
    // The first list makes its first entry the default output.
    session.updateOutputs(first, first.first());
    session.setChosenOutput(chosen);
    // The spy is attached only after setup, so signals from the first update and from
    // setChosenOutput are not counted.
    QSignalSpy changes(&session, &AudioSession::routeChanged);
    // value(0) gives an empty default for the empty list in "last device went", where first()
    // could not be called.
    session.updateOutputs(second, second.value(0));
    // Exactly one signal per update: neither none nor a repeat.
    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes.first().first().value<AudioSession::RouteChangeReason>(), reason);
}

QTEST_GUILESS_MAIN(AudioSessionTest)
#include "tst_audiosession.moc"
