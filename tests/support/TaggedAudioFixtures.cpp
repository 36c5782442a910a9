/*
 * Finds fixtures in the build tree and copies one to a chosen place, ending the test if the copy
 * fails.
 */
#include "support/TaggedAudioFixtures.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QFile>

QString TaggedAudioFixtures::path(const QString &name)
{
    return TestPaths::build(QStringLiteral("fixtures/audio/") + name);
}

QString TaggedAudioFixtures::place(const QString &fixtureName, const QString &folder, const QString &name)
{
    QDir().mkpath(folder);
    const QString target = QDir(folder).filePath(name);
    // QFile::copy does not overwrite, so an existing target is removed first.
    QFile::remove(target);
    if (!QFile::copy(path(fixtureName), target))
        qFatal("cannot place fixture %s", qPrintable(fixtureName));
    return target;
}
