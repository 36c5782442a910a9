/*
 * Checks that ScenePhaseWatcher turns a QWindow's visibility changes into enteredBackground and
 * enteredForeground signals. The data-driven test emits visibilityChanged itself for each listed
 * state and counts both signals with two spies. The second test lets a real window that is shown
 * and then hidden drive the same path.
 */
#include "app/ScenePhaseWatcher.h"

#include <QSignalSpy>
#include <QTest>
#include <QWindow>

class TestScenePhaseWatcher : public QObject
{
    Q_OBJECT

private slots:
    void hidingOrMinimisingEntersTheBackgroundOnce_data();
    void hidingOrMinimisingEntersTheBackgroundOnce();
    void aRealWindowHiddenByTheDesktop();
};

void TestScenePhaseWatcher::hidingOrMinimisingEntersTheBackgroundOnce_data()
{
    QTest::addColumn<QList<QWindow::Visibility>>("visibilities");
    QTest::addColumn<int>("backgroundEntries");
    QTest::addColumn<int>("foregroundEntries");

    using V = QWindow::Visibility;
    QTest::addRow("hidden") << QList<V>{V::Windowed, V::Hidden} << 1 << 0;
    QTest::addRow("minimised") << QList<V>{V::Windowed, V::Minimized} << 1 << 0;
    // Hidden after Minimized is already background, so it adds no second entry.
    QTest::addRow("minimised then hidden counts once") << QList<V>{V::Windowed, V::Minimized, V::Hidden} << 1 << 0;
    // The Windowed between the two hides returns to the foreground once, so the second Hidden is a
    // fresh entry: 2 background, 1 foreground.
    QTest::addRow("shown again, hidden again") << QList<V>{V::Windowed, V::Hidden, V::Windowed, V::Hidden} << 2 << 1;
    QTest::addRow("restored from minimised") << QList<V>{V::Windowed, V::Minimized, V::Maximized} << 1 << 1;
    // With no hide or minimise before them, these on-screen states count neither way.
    QTest::addRow("maximised is still on screen") << QList<V>{V::Windowed, V::Maximized, V::FullScreen} << 0 << 0;
}

void TestScenePhaseWatcher::hidingOrMinimisingEntersTheBackgroundOnce()
{
    QFETCH(QList<QWindow::Visibility>, visibilities);
    QFETCH(int, backgroundEntries);
    QFETCH(int, foregroundEntries);
    QWindow window;
    ScenePhaseWatcher watcher(window);
    QSignalSpy spy(&watcher, &ScenePhaseWatcher::enteredBackground);
    QSignalSpy back(&watcher, &ScenePhaseWatcher::enteredForeground);

    // Emitting the signal by hand feeds the watcher without ever showing the window.
    for (QWindow::Visibility visibility : visibilities)
        emit window.visibilityChanged(visibility);

    QCOMPARE(spy.count(), backgroundEntries);
    QCOMPARE(back.count(), foregroundEntries);
}

void TestScenePhaseWatcher::aRealWindowHiddenByTheDesktop()
{
    QWindow window;
    window.resize(200, 120);
    ScenePhaseWatcher watcher(window);
    QSignalSpy spy(&watcher, &ScenePhaseWatcher::enteredBackground);

    window.show();
    // Exposure comes first so that the hide below leaves a window that was really on screen;
    // showing and activating must not count as background.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.requestActivate();
    QCOMPARE(spy.count(), 0);
    window.hide();
    QCOMPARE(spy.count(), 1);
}

QTEST_MAIN(TestScenePhaseWatcher)
#include "tst_scenephasewatcher.moc"
