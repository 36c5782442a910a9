/*
 * Adapts the update service's state for the optional-update card and the forced-update page. The
 * two visibility flags split the service's `showUpdatePopup` on `isForceUpdateRequired`, so at
 * most one of them is true. The texts read the latest version at each call and are empty without
 * one. Three service signals all feed `stateChanged`, and the buttons pass straight to the
 * service.
 */
#include "viewmodels/popups/UpdatePopupViewModel.h"

#include "services/backend/UpdateService.h"

#include <QFile>

using namespace Qt::Literals::StringLiterals;

UpdatePopupViewModel::UpdatePopupViewModel(QObject *parent)
    : UpdatePopupViewModel(UpdateService::shared(), parent)
{
}

UpdatePopupViewModel::UpdatePopupViewModel(UpdateService &updates, QObject *parent)
    : QObject(parent)
    , m_updates(updates)
{
    connect(&m_updates, &UpdateService::showUpdatePopupChanged, this, &UpdatePopupViewModel::stateChanged);
    connect(&m_updates, &UpdateService::isForceUpdateRequiredChanged, this, &UpdatePopupViewModel::stateChanged);
    connect(&m_updates, &UpdateService::latestVersionChanged, this, &UpdatePopupViewModel::stateChanged);
}

bool UpdatePopupViewModel::showsPopup() const
{
    return m_updates.showUpdatePopup() && !m_updates.isForceUpdateRequired();
}

bool UpdatePopupViewModel::showsForceUpdate() const
{
    // Same request as the card, but only while the update is mandatory.
    return m_updates.showUpdatePopup() && m_updates.isForceUpdateRequired();
}

QString UpdatePopupViewModel::versionLine() const
{
    const std::optional<AppVersionInfo> &latest = m_updates.latestVersion();
    if (!latest)
        return {};
    // For running 1.0.0 and latest 1.2.0 this gives "v1.0.0 → v1.2.0".
    return u"v"_s + UpdateService::currentVersion() + u" → v"_s + latest->version;
}

QString UpdatePopupViewModel::latestVersionText() const
{
    const std::optional<AppVersionInfo> &latest = m_updates.latestVersion();
    return latest ? u"v"_s + latest->version : QString();
}

QString UpdatePopupViewModel::releaseNotes() const
{
    const std::optional<AppVersionInfo> &latest = m_updates.latestVersion();
    return latest ? latest->releaseNotesText() : QString();
}

bool UpdatePopupViewModel::hasReleaseNotes() const
{
    return !releaseNotes().isEmpty();
}

QUrl UpdatePopupViewModel::appIconSource()
{
    // AppIcon11 is tried before AppIcon, and the first existing resource wins; prefixing "qrc"
    // turns ":/Lyrabox/…" into a "qrc:/Lyrabox/…" URL that QML can load.
    for (const QString &name : {u"AppIcon11"_s, u"AppIcon"_s}) {
        const QString path = u":/Lyrabox/resources/appicon/"_s + name + u".svg"_s;
        if (QFile::exists(path))
            return QUrl(u"qrc"_s + path);
    }
    return {};
}

void UpdatePopupViewModel::openForUpdate()
{
    m_updates.openForUpdate();
}

void UpdatePopupViewModel::skipVersion()
{
    m_updates.skipVersion();
}

void UpdatePopupViewModel::dismissUpdate()
{
    m_updates.dismissUpdate();
}
