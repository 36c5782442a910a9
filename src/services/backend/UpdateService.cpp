/*
 * Implements the version check and its pop-up rules. checkForUpdates builds the check address from
 * the current version and the device id, and sends it through the backend client. A well-formed
 * answer goes to applyCheck, which sets the update flags and decides whether the pop-up shows.
 * isLoading is raised for the whole round and lowered on every path. skipVersion stores the
 * skipped version in the defaults store, and applyCheck reads it there on later checks. Each
 * private setter assigns its value and emits its changed signal, also for an equal value.
 */
#include "services/backend/UpdateService.h"

#include "models/UpdateCheckResponse.h"
#include "models/UpdateHistoryResponse.h"
#include "platform/DefaultsStore.h"
#include "platform/SharedInstance.h"
#include "platform/UrlOpener.h"
#include "platform/VersionInfo.h"
#include "services/backend/BackendAddress.h"
#include "services/backend/BackendClient.h"
#include "services/backend/DeviceIdentifierStore.h"

#include <QTimer>

using namespace Qt::Literals::StringLiterals;

// defaults and client must be non-null; both are dereferenced here and kept as references, so they
// must outlive the service.
UpdateService::UpdateService(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_defaults(*dependencies.defaults)
    , m_client(*dependencies.client)
    , m_address(std::make_unique<BackendAddress>(*dependencies.defaults))
    , m_deviceIdentifier(std::make_unique<DeviceIdentifierStore>(*dependencies.defaults))
    , m_openURL(dependencies.openURL ? std::move(dependencies.openURL)
                                     : [](const QUrl &address) { UrlOpener::open(address); })
{
}

UpdateService::~UpdateService() = default;

UpdateService &UpdateService::shared()
{
    return SharedInstance<UpdateService>::current();
}

QVariant UpdateService::latestVersionValue() const
{
    return m_latestVersion ? QVariant::fromValue(*m_latestVersion) : QVariant();
}

QString UpdateService::currentVersion()
{
    return VersionInfo::version();
}

int UpdateService::currentBuildNumber()
{
    return VersionInfo::buildNumber();
}

void UpdateService::checkForUpdates(bool forceShowPopup, std::function<void()> finished)
{
    setIsLoading(true);
    setErrorMessage(std::nullopt);
    // end is the single exit of a check: it lowers isLoading and runs finished, both on the
    // immediate return below and inside the reply handler.
    const auto end = [this, finished = std::move(finished)] {
        setIsLoading(false);
        if (finished)
            finished();
    };
    const std::optional<QUrl> request = m_address->endpoint(
        {u"updates"_s, u"check"_s},
        {{u"version"_s, currentVersion()}, {u"device_id"_s, m_deviceIdentifier->deviceId()}});
    // When no check address can be built, the round ends at once with no error message, and the
    // earlier answer is kept.
    if (!request) {
        end();
        return;
    }
    // A reply that arrived without success sets no message and changes no update state; only a
    // transport failure or a malformed body shows an error.
    m_client.get(*request, [this, forceShowPopup, end](const BackendReply &reply) {
        if (reply.transportFailed) {
            setErrorMessage(u"检查更新失败: "_s + reply.transportError);
        } else if (reply.succeeded()) {
            const auto response = UpdateCheckResponse::fromJson(reply.body);
            if (!response.ok()) {
                setErrorMessage(u"检查更新失败: 服务器返回的数据格式不正确"_s);
            } else {
                const UpdateCheckResponse &check = response.value();
                applyCheck(check.hasUpdate, check.latestVersion, check.isForceUpdate.value_or(false), forceShowPopup);
            }
        }
        end();
    });
}

void UpdateService::applyCheck(bool hasUpdate, const std::optional<AppVersionInfo> &latest, bool forceUpdate,
                               bool forceShowPopup)
{
    // A mandatory update without a download address to open would lock the window for good.
    const bool mandatory = forceUpdate && latest && downloadAddress(*latest).has_value();
    setHasUpdate(hasUpdate);
    setLatestVersion(latest);
    setIsForceUpdateRequired(mandatory);
    // With no update, the pop-up flag is left as it was, and the user-requested notice goes out
    // through errorMessage.
    if (!hasUpdate) {
        if (forceShowPopup)
            setErrorMessage(u"已是最新版本"_s);
        return;
    }
    const std::optional<QString> skipped = m_defaults.stringValue(skippedVersionKey);
    const std::optional<QString> latestText = latest ? std::optional<QString>(latest->version) : std::nullopt;
    // The pop-up opens when the update is mandatory, when the user asked, or when the latest
    // version differs from the skipped one. With skipped "2.1.0" and latest "2.1.0", an automatic
    // check keeps it closed. When none of these holds, the flag is left as it was.
    if (mandatory || forceShowPopup || skipped != latestText)
        setShowUpdatePopup(true);
}

void UpdateService::fetchUpdateHistory(std::function<void(const QList<AppVersionInfo> &)> done)
{
    const std::optional<QUrl> request = m_address->endpoint({u"updates"_s, u"history"_s});
    // done runs with an empty list on every failure. It runs synchronously when no address can be
    // built; otherwise it runs from the reply handler, for a failed reply or a body that does not
    // parse.
    if (!request) {
        done({});
        return;
    }
    m_client.get(*request, [done = std::move(done)](const BackendReply &reply) {
        if (!reply.succeeded()) {
            done({});
            return;
        }
        const auto response = UpdateHistoryResponse::fromJson(reply.body);
        done(response.ok() ? response.value().versions : QList<AppVersionInfo>());
    });
}

void UpdateService::openForUpdate()
{
    if (!m_latestVersion)
        return;
    const std::optional<QUrl> address = downloadAddress(*m_latestVersion);
    if (!address)
        return;
    // Opened on a later turn of the event loop, as the pop-up's button press ends first.
    QTimer::singleShot(0, this, [this, url = *address] { m_openURL(url); });
}

void UpdateService::skipVersion()
{
    // Skipping is refused during a mandatory update and when there is no latest version; later
    // checks compare against the stored version text.
    if (m_isForceUpdateRequired || !m_latestVersion)
        return;
    m_defaults.setValue(skippedVersionKey, m_latestVersion->version);
    setShowUpdatePopup(false);
}

void UpdateService::dismissUpdate()
{
    if (!m_isForceUpdateRequired)
        setShowUpdatePopup(false);
}

int UpdateService::compareVersions(const QString &first, const QString &second)
{
    // Splits on dots and drops empty pieces and pieces that are not whole numbers. A dropped piece
    // moves the later ones up, so "1.x.5" reads as [1, 5], the same as "1.5".
    const auto numbers = [](const QString &text) {
        QList<qint64> values;
        for (const QString &piece : text.split(QLatin1Char('.'), Qt::SkipEmptyParts)) {
            bool ok = false;
            const qint64 value = piece.toLongLong(&ok);
            if (ok)
                values.append(value);
        }
        return values;
    };
    const QList<qint64> a = numbers(first);
    const QList<qint64> b = numbers(second);
    // Missing positions count as zero. "1.10" against "1.9" compares 10 with 9 and gives 1; "1.0"
    // against "1" gives 0.
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
        const qint64 left = a.value(i, 0);
        const qint64 right = b.value(i, 0);
        if (left != right)
            return left > right ? 1 : -1;
    }
    return 0;
}

std::optional<QUrl> UpdateService::downloadAddress(const AppVersionInfo &version)
{
    if (!version.downloadURL)
        return std::nullopt;
    // Parsed in strict mode. The address is kept only when UrlOpener accepts it as a web address
    // and its scheme is exactly https, so an http link yields nothing.
    const QUrl address(*version.downloadURL, QUrl::StrictMode);
    if (!UrlOpener::isWebAddress(address) || address.scheme() != QLatin1String("https"))
        return std::nullopt;
    return address;
}

void UpdateService::setHasUpdate(bool value)
{
    m_hasUpdate = value;
    emit hasUpdateChanged();
}

void UpdateService::setLatestVersion(const std::optional<AppVersionInfo> &version)
{
    m_latestVersion = version;
    emit latestVersionChanged();
}

void UpdateService::setIsForceUpdateRequired(bool value)
{
    m_isForceUpdateRequired = value;
    emit isForceUpdateRequiredChanged();
}

void UpdateService::setIsLoading(bool value)
{
    m_isLoading = value;
    emit isLoadingChanged();
}

void UpdateService::setShowUpdatePopup(bool value)
{
    m_showUpdatePopup = value;
    emit showUpdatePopupChanged();
}

void UpdateService::setErrorMessage(const std::optional<QString> &message)
{
    m_errorMessage = message;
    emit errorMessageChanged();
}
