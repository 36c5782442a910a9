#pragma once

#include "viewmodels/root/RootTab.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class DefaultsStore;
class LyraboxViewModel;
class NotificationCenter;

// The state of the root tab container: which tab is shown, which tabs are offered (the cloud tab
// only while "showWebDAVTab" is on, true when absent), whether the full-screen player is open, and
// the identity of the standard tab view (the view model's refresh token and the cloud-tab setting).
// The mini player's locate notice selects the library tab.
//
// It also keeps what the user has open inside the tabs: the pages pushed on the settings tab's
// stack. The themed root makes one outside the container that a theme switch rebuilds, so the
// rebuilt container shows the same tab and the settings pages again. Nothing of it is stored,
// and the root view model's own selectedTab and showNowPlaying are neither read nor written here.
// Main thread.
class ContentViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(Tab selectedTab READ selectedTab WRITE handleTabSelection NOTIFY selectedTabChanged)
    Q_PROPERTY(bool showNowPlaying READ showNowPlaying WRITE setShowNowPlaying NOTIFY showNowPlayingChanged)
    Q_PROPERTY(bool showWebDAVTab READ showWebDAVTab NOTIFY showWebDAVTabChanged)
    Q_PROPERTY(QList<RootTab> visibleTabs READ visibleTabs NOTIFY showWebDAVTabChanged)
    // Position of the selected tab among the visible ones; the library's while the selected tab is
    // not offered (the cloud tab switched off while selected).
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY selectedIndexChanged)
    // The tab whose screen is shown: the selected one, or the library while it is not offered.
    Q_PROPERTY(Tab shownTab READ shownTab NOTIFY selectedIndexChanged)
    Q_PROPERTY(QString tabViewIdentity READ tabViewIdentity NOTIFY tabViewIdentityChanged)
    // The files of the pages open over the settings tab's root, bottom first.
    Q_PROPERTY(QStringList settingsPages READ settingsPages WRITE setSettingsPages NOTIFY settingsPagesChanged)

public:
    enum class Tab {
        Library,   // 资料库
        Playlists, // 歌单
        WebDAV,    // 网盘
        Search,    // 搜索
        Settings,  // 设置
    };
    Q_ENUM(Tab)

    static inline const QString showWebDAVTabKey = QStringLiteral("showWebDAVTab");

    // For the root view: the shared view model, settings and notices.
    explicit ContentViewModel(QObject *parent = nullptr);
    ContentViewModel(LyraboxViewModel &viewModel, DefaultsStore &defaults, NotificationCenter &notifications,
                     QObject *parent = nullptr);

    // Every tab in order, with its title (the raw value), symbol and cartoon image name.
    static QList<RootTab> allTabs();
    static std::optional<Tab> tabFromTitle(const QString &title);

    Tab selectedTab() const { return m_selectedTab; }
    // Selects the tab at once.
    Q_INVOKABLE void handleTabSelection(Tab tab);
    // A tap on a tab bar's button: selects another tab, or asks the shown tab to go back to its
    // root (rootRequested).
    Q_INVOKABLE void tabBarTapped(Tab tab);
    bool showNowPlaying() const { return m_showNowPlaying; }
    void setShowNowPlaying(bool value);
    bool showWebDAVTab() const;
    QList<RootTab> visibleTabs() const;
    int selectedIndex() const;
    Tab shownTab() const;
    QString tabViewIdentity() const;
    const QStringList &settingsPages() const { return m_settingsPages; }
    void setSettingsPages(const QStringList &pages);

signals:
    void selectedTabChanged();
    void showNowPlayingChanged();
    void showWebDAVTabChanged();
    void selectedIndexChanged();
    void tabViewIdentityChanged();
    void settingsPagesChanged();
    // The tab's stack should pop to its first page.
    void rootRequested(Tab tab);

private:
    LyraboxViewModel &m_viewModel;
    DefaultsStore &m_defaults;

    // Main thread only.
    Tab m_selectedTab = Tab::Library;
    bool m_showNowPlaying = false;
    QStringList m_settingsPages;
};
