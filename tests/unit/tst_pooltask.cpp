/*
 * Tests PoolTask, which runs work on a QThreadPool and hands the work's result to an answer
 * callback on the thread of a context object. Each test starts work and then waits for the answer
 * with a signal spy, semaphores or QTRY macros. The tests check which thread the answer runs on,
 * that a destroyed context gets no answer, and that runLatest with a shared LatestRequest drops
 * older answers. Semaphores fix the order of events between the test thread and the pool threads.
 */
#include "platform/PoolTask.h"

#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

using namespace Qt::Literals::StringLiterals;

namespace {

// Runs the function on the object's thread and waits for it.
void onThreadOf(QObject *object, const std::function<void()> &function)
{
    QMetaObject::invokeMethod(object, function, Qt::BlockingQueuedConnection);
}

} // namespace

class TestPoolTask : public QObject
{
    Q_OBJECT

private slots:
    void answerArrivesOnTheContextThread_data();
    void answerArrivesOnTheContextThread();
    void goneContextGetsNoAnswer();
    void newerRequestMakesTheOlderAnswerStale();
    void workWithoutResult();
};

void TestPoolTask::answerArrivesOnTheContextThread_data()
{
    QTest::addColumn<bool>("contextOnItsOwnThread");
    QTest::addRow("context on the main thread") << false;
    QTest::addRow("context on a thread of its own") << true;
}

void TestPoolTask::answerArrivesOnTheContextThread()
{
    QFETCH(bool, contextOnItsOwnThread);
    QThread contextThread;
    QObject context;
    QObject relay; // on the test's thread: tells the test the answer came
    if (contextOnItsOwnThread) {
        contextThread.start();
        context.moveToThread(&contextThread);
    }
    QThreadPool pool;
    QThread *workThread = nullptr;
    QThread *answerThread = nullptr;
    QString answerText;
    // The spy's wait() spins the test thread's event loop. That loop also delivers the answer when
    // the context lives on the main thread.
    QSignalSpy answered(&relay, &QObject::objectNameChanged);
    const auto start = [&] {
        PoolTask::run(pool, &context,
                      [&workThread] {
                          workThread = QThread::currentThread();
                          return u"封面已读"_s;
                      },
                      [&](const QString &text) {
                          answerThread = QThread::currentThread();
                          answerText = text;
                          QMetaObject::invokeMethod(&relay, [&relay] { relay.setObjectName(u"answered"_s); });
                      });
    };
    // When the context has its own thread, run is called from that thread, and the test blocks
    // until the call returns.
    if (contextOnItsOwnThread)
        onThreadOf(&context, start);
    else
        start();
    QVERIFY(answered.wait());

    QCOMPARE(answerText, u"封面已读"_s);
    QCOMPARE(answerThread, context.thread());
    // The work ran on a pool thread, which is neither the context's thread nor the test's thread.
    QVERIFY(workThread != context.thread());
    QVERIFY(workThread != QThread::currentThread());
    if (contextOnItsOwnThread) {
        // The context goes back to the test's thread before it is destroyed.
        onThreadOf(&context, [&context] { context.moveToThread(QCoreApplication::instance()->thread()); });
        contextThread.quit();
        contextThread.wait();
    }
}

void TestPoolTask::goneContextGetsNoAnswer()
{
    QThreadPool pool;
    QSemaphore workMayEnd;
    QSemaphore workStarted;
    int answers = 0;
    auto context = std::make_unique<QObject>();
    PoolTask::run(pool, context.get(),
                  [&workMayEnd, &workStarted] {
                      workStarted.release();
                      workMayEnd.acquire();
                      return QImage(4, 4, QImage::Format_RGB32);
                  },
                  [&answers](const QImage &) { ++answers; });
    // Waiting here makes sure the context is destroyed after the work has begun but before it
    // returns its image.
    workStarted.acquire();
    context.reset();
    workMayEnd.release();
    pool.waitForDone();
    // Whatever the finished work posted is delivered now, to nobody.
    QCoreApplication::sendPostedEvents();
    // Deferred deletions are flushed separately, because sendPostedEvents() with no event type
    // does not deliver them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(answers, 0);
}

void TestPoolTask::newerRequestMakesTheOlderAnswerStale()
{
    QThreadPool pool;
    // Two threads let the newer work finish while the older work is still blocked. With one
    // thread, the newer work would wait behind the older one and the QTRY_COMPARE below would time
    // out.
    pool.setMaxThreadCount(2);
    QObject context;
    LatestRequest latest;
    QSemaphore olderMayEnd;
    QStringList answers;
    PoolTask::runLatest(pool, &context, latest,
                        [&olderMayEnd] {
                            olderMayEnd.acquire();
                            return u"旧的"_s;
                        },
                        [&answers](const QString &text) { answers << text; });
    PoolTask::runLatest(pool, &context, latest, [] { return u"新的"_s; },
                        [&answers](const QString &text) { answers << text; });
    // Only the newer answer arrives, while the older work is still held on its semaphore.
    QTRY_COMPARE(answers, QStringList{u"新的"_s});

    // The older work ends after the newer answer was taken: its answer is dropped.
    olderMayEnd.release();
    pool.waitForDone();
    // Flushing posted events makes any late answer from the older work visible to the next check.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(answers, QStringList{u"新的"_s});

    // A request after both counts again.
    PoolTask::runLatest(pool, &context, latest, [] { return u"再来"_s; },
                        [&answers](const QString &text) { answers << text; });
    QTRY_COMPARE(answers, (QStringList{u"新的"_s, u"再来"_s}));
}

void TestPoolTask::workWithoutResult()
{
    QThreadPool pool;
    QObject context;
    // worked is atomic because a pool thread writes it and the answer reads it. answered stays a
    // plain bool, since the answer runs on the test's thread.
    std::atomic<bool> worked = false;
    bool answered = false;
    // The work returns nothing, so the answer takes no argument. The answer copies worked, so a
    // true value proves the work finished before the answer ran.
    PoolTask::run(pool, &context, [&worked] { worked = true; }, [&] { answered = worked; });
    QTRY_VERIFY(answered);
}

QTEST_GUILESS_MAIN(TestPoolTask)
#include "tst_pooltask.moc"
