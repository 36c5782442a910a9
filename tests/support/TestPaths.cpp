/*
 * Joins a relative path onto a folder the build compiles into this file.
 */
#include "TestPaths.h"

QString TestPaths::source(const QString &relative)
{
    return QStringLiteral(LYRABOX_SOURCE_DIR "/") + relative;
}

QString TestPaths::build(const QString &relative)
{
    return QStringLiteral(LYRABOX_TEST_BUILD_DIR "/") + relative;
}
