/*
 * Backs the settings root screen from a Services bundle. The defaults store drives the cloud-tab
 * switch, and the import, equalizer and API services drive the row subtitles. The update service
 * runs manual checks, and a CacheFolder is measured and cleared through a BackgroundText. Service
 * signals are narrowed onto this object's own signals. A manual check leaves its outcome text and
 * a failure flag here, which updateSubtitle and updateOutcome read until the next check ends.
 */
#include "viewmodels/settings/SettingsViewModel.h"

#include "platform/DefaultsStore.h"
#include "platform/LogCategories.h"
#include "services/backend/UpdateService.h"
#include "services/equalizer/EqualizerService.h"
#include "services/import/LocalMusicImportService.h"
#include "services/online/APIConfigService.h"
#include "viewmodels/common/BackgroundText.h"
#include "viewmodels/settings/AppVersionText.h"

#include <QDebug>
#include <QPointer>

namespace {

// Besides being the subtitle, this text is what the check's callback compares a service message
// against to tell success from failure.
const QString upToDate = QStringLiteral("已是最新版本");

} // namespace

SettingsViewModel::SettingsViewModel(QObject *parent)
    : SettingsViewModel(Services{DefaultsStore::shared(), LocalMusicImportService::shared(), EqualizerService::shared(),
                                 APIConfigService::shared(), UpdateService::shared(), CacheFolder::applicationCaches()},
                        parent)
{
}

SettingsViewModel::SettingsViewModel(Services services, QObject *parent)
    : QObject(parent), m_services(std::move(services)), m_cacheSize(new BackgroundText(this))
{
    connect(&m_services.defaults, &DefaultsStore::valueChanged, this, [this](const QString &key) {
        if (key == showWebDAVTabKey)
            emit showWebDAVTabChanged();
    });
    // The library, equalizer and API rows share subtitlesChanged, so QML re-reads all three
    // subtitles after any one change.
    connect(&m_services.importService, &LocalMusicImportService::importedSongsChanged, this,
            &SettingsViewModel::subtitlesChanged);
    connect(&m_services.equalizer, &EqualizerService::isEnabledChanged, this, &SettingsViewModel::subtitlesChanged);
    connect(&m_services.equalizer, &EqualizerService::currentPresetChanged, this, &SettingsViewModel::subtitlesChanged);
    connect(&m_services.apiConfig, &APIConfigService::baseURLChanged, this, &SettingsViewModel::subtitlesChanged);
    connect(&m_services.updates, &UpdateService::hasUpdateChanged, this, &SettingsViewModel::updateStateChanged);
    connect(&m_services.updates, &UpdateService::isLoadingChanged, this, &SettingsViewModel::updateStateChanged);
    connect(m_cacheSize, &BackgroundText::textChanged, this, &SettingsViewModel::cacheSizeTextChanged);
    connect(m_cacheSize, &BackgroundText::isWorkingChanged, this, &SettingsViewModel::isCacheBusyChanged);
    refreshCacheSize();
}

bool SettingsViewModel::showWebDAVTab() const
{
    // A missing key shows the cloud tab.
    return m_services.defaults.boolValue(showWebDAVTabKey).value_or(true);
}

void SettingsViewModel::setShowWebDAVTab(bool value)
{
    m_services.defaults.setValue(showWebDAVTabKey, value);
}

QString SettingsViewModel::equalizerSubtitle() const
{
    const EqualizerService &equalizer = m_services.equalizer;
    return equalizer.isEnabled() ? equalizer.presetDisplayName(equalizer.currentPreset()) : QStringLiteral("已关闭");
}

QString SettingsViewModel::apiSubtitle() const
{
    // Any difference from the built-in address, however small, reads as custom.
    return m_services.apiConfig.baseURL() == APIConfigService::defaultBaseURL() ? QStringLiteral("默认")
                                                                                 : QStringLiteral("自定义");
}

QString SettingsViewModel::librarySubtitle() const
{
    return QString::number(m_services.importService.importedSongs().size()) + QStringLiteral(" 首");
}

QString SettingsViewModel::updateSubtitle() const
{
    // Order of precedence: a running check, then an available update, then the last manual check's
    // failure flag. The flag stays set until another manual check finishes.
    if (m_services.updates.isLoading())
        return QStringLiteral("正在检查...");
    if (m_services.updates.hasUpdate())
        return QStringLiteral("有新版本可用");
    return m_lastCheckFailed ? QStringLiteral("检查更新失败") : upToDate;
}

bool SettingsViewModel::isCheckingForUpdates() const
{
    return m_services.updates.isLoading();
}

QString SettingsViewModel::versionText() const
{
    return AppVersionText::current();
}

QString SettingsViewModel::cacheSizeText() const
{
    return m_cacheSize->text();
}

bool SettingsViewModel::isCacheBusy() const
{
    return m_cacheSize->isWorking();
}

void SettingsViewModel::refreshCacheSize()
{
    // The CacheFolder is captured by value, so the pool job works on its own copy and never
    // reaches into this object.
    m_cacheSize->refresh([caches = m_services.caches] { return CacheFolder::formattedSize(caches.totalSize()); });
}

void SettingsViewModel::clearCache()
{
    // The refusal is checked on the main thread before any job is queued, so a refused folder is
    // never emptied and the shown size stays as it was.
    if (const std::optional<QString> refusal = m_services.caches.refusal()) {
        const QString message = QStringLiteral("无法清除缓存：") + *refusal;
        qCWarning(lcUi).noquote() << message;
        emit cacheClearRefused(message);
        return;
    }
    // Clearing and measuring run in one job, so the size that arrives describes the emptied
    // folder, and isCacheBusy covers both steps.
    m_cacheSize->refresh([caches = m_services.caches] {
        caches.clearContents();
        return CacheFolder::formattedSize(caches.totalSize());
    });
}

void SettingsViewModel::checkForUpdates()
{
    // The check may end after the screen is destroyed; the QPointer turns into null then, and the
    // callback does nothing.
    QPointer<SettingsViewModel> self(this);
    m_services.updates.checkForUpdates(true, [self] {
        if (!self)
            return;
        const UpdateService &updates = self->m_services.updates;
        // The service names its failures; a check that ended without any answer (no backend, an
        // error status) failed too, and must not read as up to date.
        const QString message = updates.errorMessageText();
        if (!message.isEmpty())
            self->m_updateOutcome = message;
        else
            self->m_updateOutcome = updates.hasUpdate() ? QString() : QStringLiteral("检查更新失败");
        // For example, no update with the message "已是最新版本" is a success. No update with another
        // message, or with no message (outcome "检查更新失败"), sets the flag. An update leaves it clear
        // with an empty outcome.
        self->m_lastCheckFailed = !updates.hasUpdate() && self->m_updateOutcome != upToDate;
        // updateStateChanged refreshes subtitle and outcome first, so a handler of
        // updateCheckFinished reads the new updateOutcome.
        emit self->updateStateChanged();
        emit self->updateCheckFinished();
    });
}
