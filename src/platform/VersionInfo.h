#pragma once

#include <QString>

// The one source of the application's version for every screen, log line and request that names
// it: the project version and build number the build was configured with (CMake's project version
// and the LYRABOX_BUILD_NUMBER cache variable).
class VersionInfo
{
public:
    VersionInfo() = delete;

    // "0.1.0"
    static QString version();
    static int buildNumber();
};
