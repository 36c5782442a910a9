/*
 * Formats a short version and build as "1.2 (34)", trimming both and replacing blanks with "1.0"
 * and "1"; current() feeds in the running build's VersionInfo.
 */
#include "viewmodels/settings/AppVersionText.h"

#include "platform/VersionInfo.h"

QString AppVersionText::text(const QString &shortVersion, const QString &build)
{
    const QString shown = shortVersion.trimmed().isEmpty() ? QStringLiteral("1.0") : shortVersion.trimmed();
    const QString shownBuild = build.trimmed().isEmpty() ? QStringLiteral("1") : build.trimmed();
    return shown + QStringLiteral(" (") + shownBuild + QLatin1Char(')');
}

QString AppVersionText::current()
{
    return text(VersionInfo::version(), QString::number(VersionInfo::buildNumber()));
}
