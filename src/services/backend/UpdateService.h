#pragma once

#include "models/AppVersionInfo.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

class BackendAddress;
class BackendClient;
class DefaultsStore;
class DeviceIdentifierStore;

// Asks the backend whether a newer version exists, keeps the answer for the screens, decides when
// the update pop-up shows, remembers a version the user skipped, opens the download, and fetches
// the version history.
//
// A mandatory update locks the window behind the forced-update page, so it is honoured only when
// the latest version carries an https download address the page can open; without one the answer
// counts as an ordinary update. While an update is mandatory the pop-up cannot be skipped or
// dismissed.
//
// Main thread only.
class UpdateService : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool hasUpdate READ hasUpdate NOTIFY hasUpdateChanged)
    Q_PROPERTY(QVariant latestVersion READ latestVersionValue NOTIFY latestVersionChanged)
    Q_PROPERTY(bool isForceUpdateRequired READ isForceUpdateRequired NOTIFY isForceUpdateRequiredChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool showUpdatePopup READ showUpdatePopup NOTIFY showUpdatePopupChanged)
    Q_PROPERTY(QString errorMessage READ errorMessageText NOTIFY errorMessageChanged) // empty = none
    Q_PROPERTY(QString currentVersion READ currentVersion CONSTANT)
    Q_PROPERTY(int currentBuildNumber READ currentBuildNumber CONSTANT)

public:
    static inline const QString skippedVersionKey = QStringLiteral("update_skipped_version");

    struct Dependencies
    {
        DefaultsStore *defaults = nullptr;
        BackendClient *client = nullptr;
        // Hands a download address to the desktop; the desktop's URL opener when not set.
        std::function<void(const QUrl &address)> openURL;
    };

    explicit UpdateService(Dependencies dependencies, QObject *parent = nullptr);
    ~UpdateService() override;

    static UpdateService &shared();

    bool hasUpdate() const { return m_hasUpdate; }
    const std::optional<AppVersionInfo> &latestVersion() const { return m_latestVersion; }
    QVariant latestVersionValue() const;
    bool isForceUpdateRequired() const { return m_isForceUpdateRequired; }
    bool isLoading() const { return m_isLoading; }
    bool showUpdatePopup() const { return m_showUpdatePopup; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    QString errorMessageText() const { return m_errorMessage.value_or(QString()); }
    static QString currentVersion();
    static int currentBuildNumber();

    // One version check. forceShowPopup: the user asked, so a skipped version shows too, and no
    // newer version gives the notice "已是最新版本". finished runs when the answer is applied.
    Q_INVOKABLE void checkForUpdates(bool forceShowPopup = false) { checkForUpdates(forceShowPopup, {}); }
    void checkForUpdates(bool forceShowPopup, std::function<void()> finished);
    // The version history; empty on any failure.
    void fetchUpdateHistory(std::function<void(const QList<AppVersionInfo> &versions)> done);

    // Opens the latest version's download address, when it is an https address.
    Q_INVOKABLE void openForUpdate();
    Q_INVOKABLE void skipVersion();
    Q_INVOKABLE void dismissUpdate();

    // Compares dotted version numbers: 1, 0 or -1. Pieces that are not numbers are left out.
    static int compareVersions(const QString &first, const QString &second);
    // The download address of a release, when it is one the desktop may be asked to open.
    static std::optional<QUrl> downloadAddress(const AppVersionInfo &version);

signals:
    void hasUpdateChanged();
    void latestVersionChanged();
    void isForceUpdateRequiredChanged();
    void isLoadingChanged();
    void showUpdatePopupChanged();
    void errorMessageChanged();

private:
    void applyCheck(bool hasUpdate, const std::optional<AppVersionInfo> &latest, bool forceUpdate,
                    bool forceShowPopup);
    void setHasUpdate(bool value);
    void setLatestVersion(const std::optional<AppVersionInfo> &version);
    void setIsForceUpdateRequired(bool value);
    void setIsLoading(bool value);
    void setShowUpdatePopup(bool value);
    void setErrorMessage(const std::optional<QString> &message);

    DefaultsStore &m_defaults;
    BackendClient &m_client;
    std::unique_ptr<BackendAddress> m_address;
    std::unique_ptr<DeviceIdentifierStore> m_deviceIdentifier;
    std::function<void(const QUrl &)> m_openURL;

    bool m_hasUpdate = false;
    std::optional<AppVersionInfo> m_latestVersion;
    bool m_isForceUpdateRequired = false;
    bool m_isLoading = false;
    bool m_showUpdatePopup = false;
    std::optional<QString> m_errorMessage;
};
