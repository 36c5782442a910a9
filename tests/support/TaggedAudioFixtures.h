#pragma once

#include <QCoreApplication>
#include <QFuture>
#include <QString>
#include <QTest>

// The tagged audio files made at build time by make-audio-fixtures.sh, and small helpers for
// tests that put them in place and wait for asynchronous work.
class TaggedAudioFixtures
{
public:
    // The path of a generated fixture, such as "tagged.mp3".
    static QString path(const QString &name);
    // Copies the fixture into the folder (made when missing) under the name; returns the copy's path.
    static QString place(const QString &fixtureName, const QString &folder, const QString &name);
};

// Runs the event loop until the future has finished and gives its result. The bound only stops a
// hung test: a busy machine copying a large file can take many seconds.
template <typename T>
T awaitFuture(const QFuture<T> &future)
{
    if (!QTest::qWaitFor([&] { return future.isFinished(); }, 90000))
        qFatal("operation did not finish");
    if constexpr (!std::is_void_v<T>)
        return future.result();
}
