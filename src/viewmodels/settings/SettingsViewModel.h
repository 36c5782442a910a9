#pragma once

#include "platform/CacheFolder.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class APIConfigService;
class BackgroundText;
class DefaultsStore;
class EqualizerService;
class LocalMusicImportService;
class UpdateService;

// The settings tab's root screen: the cloud-tab switch ("showWebDAVTab", read by the root tab
// container, which follows a change at once), the rows' status texts, the cache's size and its
// clearing, and the manual update check with its outcome.
//
// The cache is measured and cleared on the thread pool (a large cache never freezes the window)
// and only through CacheFolder, which refuses any folder that is not the application's own. The
// size is worked out when the screen is made, on refreshCacheSize() and after a clearing; the
// screen never walks the folder while it renders.
//
// A manual check always ends in an outcome the user can read: "已是最新版本" only when the backend
// answered that no newer version exists; any failure reads "检查更新失败…"; a newer version shows
// the update pop-up instead (no outcome text). Main thread.
class SettingsViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool showWebDAVTab READ showWebDAVTab WRITE setShowWebDAVTab NOTIFY showWebDAVTabChanged)
    // The preset's name while the equalizer is on, else "已关闭".
    Q_PROPERTY(QString equalizerSubtitle READ equalizerSubtitle NOTIFY subtitlesChanged)
    // "默认" while the API address is exactly the built-in one, else "自定义".
    Q_PROPERTY(QString apiSubtitle READ apiSubtitle NOTIFY subtitlesChanged)
    // "<n> 首".
    Q_PROPERTY(QString librarySubtitle READ librarySubtitle NOTIFY subtitlesChanged)
    Q_PROPERTY(QString updateSubtitle READ updateSubtitle NOTIFY updateStateChanged)
    Q_PROPERTY(bool isCheckingForUpdates READ isCheckingForUpdates NOTIFY updateStateChanged)
    // What the last manual check came to; empty before one ended and when it found a newer version.
    Q_PROPERTY(QString updateOutcome READ updateOutcome NOTIFY updateStateChanged)
    // "1.2 (34)"; the rows put a "v" before it.
    Q_PROPERTY(QString versionText READ versionText CONSTANT)
    // Empty until the first measurement arrives.
    Q_PROPERTY(QString cacheSizeText READ cacheSizeText NOTIFY cacheSizeTextChanged)
    Q_PROPERTY(bool isCacheBusy READ isCacheBusy NOTIFY isCacheBusyChanged)

public:
    static inline const QString showWebDAVTabKey = QStringLiteral("showWebDAVTab");

    struct Services
    {
        DefaultsStore &defaults;
        LocalMusicImportService &importService;
        EqualizerService &equalizer;
        APIConfigService &apiConfig;
        UpdateService &updates;
        CacheFolder caches;
    };

    // For the screen: the shared services and the application's caches folder.
    explicit SettingsViewModel(QObject *parent = nullptr);
    SettingsViewModel(Services services, QObject *parent = nullptr);

    bool showWebDAVTab() const;
    void setShowWebDAVTab(bool value);
    QString equalizerSubtitle() const;
    QString apiSubtitle() const;
    QString librarySubtitle() const;
    QString updateSubtitle() const;
    bool isCheckingForUpdates() const;
    const QString &updateOutcome() const { return m_updateOutcome; }
    QString versionText() const;
    QString cacheSizeText() const;
    bool isCacheBusy() const;

    Q_INVOKABLE void refreshCacheSize();
    // Empties the caches folder on the pool, then measures it again. A folder that is not ours
    // is left alone and reported through cacheClearRefused.
    Q_INVOKABLE void clearCache();
    // "检查更新": a check that shows the pop-up even for a skipped version.
    Q_INVOKABLE void checkForUpdates();

signals:
    void showWebDAVTabChanged();
    void subtitlesChanged();
    void updateStateChanged();
    // A manual check has ended; updateOutcome holds what it came to.
    void updateCheckFinished();
    void cacheSizeTextChanged();
    void isCacheBusyChanged();
    void cacheClearRefused(const QString &message);

private:
    Services m_services;
    BackgroundText *m_cacheSize;
    QString m_updateOutcome;
    bool m_lastCheckFailed = false;
};
