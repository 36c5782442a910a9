/*
 * Returns the version and build number that the build defines as macros.
 */
#include "platform/VersionInfo.h"

QString VersionInfo::version()
{
    return QStringLiteral(LYRABOX_VERSION);
}

int VersionInfo::buildNumber()
{
    return LYRABOX_BUILD_NUMBER;
}
