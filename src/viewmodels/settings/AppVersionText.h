#pragma once

#include <QString>

// The version as the settings screens show it: the short version, then " (", the build and ")",
// such as "1.2 (34)". A missing short version reads "1.0" and a missing build "1", so the screens
// never show an empty version.
class AppVersionText
{
public:
    AppVersionText() = delete;

    static QString text(const QString &shortVersion, const QString &build);
    // The running build's, from VersionInfo.
    static QString current();
};
