/*
 * Keeps the root tab container's selection and derives what is shown from it and the
 * `showWebDAVTab` setting. The selected tab is kept even while the cloud tab is hidden;
 * `selectedIndex` and `shownTab` map it onto the visible list and fall back to the library. A
 * change of the setting re-emits every dependent signal, and the view model's refresh token feeds
 * the tab view identity.
 */
#include "viewmodels/root/ContentViewModel.h"

#include "platform/DefaultsStore.h"
#include "platform/NotificationCenter.h"
#include "viewmodels/root/LyraboxViewModel.h"

ContentViewModel::ContentViewModel(QObject *parent)
    : ContentViewModel(LyraboxViewModel::shared(), DefaultsStore::shared(), NotificationCenter::shared(), parent)
{
}

ContentViewModel::ContentViewModel(LyraboxViewModel &viewModel, DefaultsStore &defaults,
                                   NotificationCenter &notifications, QObject *parent)
    : QObject(parent)
    , m_viewModel(viewModel)
    , m_defaults(defaults)
{
    connect(&defaults, &DefaultsStore::valueChanged, this, [this](const QString &key) {
        // Other keys are ignored. This one changes the visible list, the selected tab's position
        // and the identity string, so all three signals fire.
        if (key != showWebDAVTabKey)
            return;
        emit showWebDAVTabChanged();
        emit selectedIndexChanged();
        emit tabViewIdentityChanged();
    });
    connect(&viewModel, &LyraboxViewModel::uiRefreshTokenChanged, this, &ContentViewModel::tabViewIdentityChanged);
    connect(&notifications, &NotificationCenter::miniPlayerLocateCurrentSong, this,
            [this] { handleTabSelection(Tab::Library); });
}

QList<RootTab> ContentViewModel::allTabs()
{
    return {
        {int(Tab::Library), QStringLiteral("library"), QStringLiteral("资料库"), QStringLiteral("music.note.house"), QStringLiteral("library")},
        {int(Tab::Playlists), QStringLiteral("playlists"), QStringLiteral("歌单"), QStringLiteral("music.note.list"), QStringLiteral("playlist")},
        {int(Tab::WebDAV), QStringLiteral("webdav"), QStringLiteral("网盘"), QStringLiteral("cloud"), QStringLiteral("cloud")},
        {int(Tab::Search), QStringLiteral("search"), QStringLiteral("搜索"), QStringLiteral("magnifyingglass"), QStringLiteral("search")},
        {int(Tab::Settings), QStringLiteral("settings"), QStringLiteral("设置"), QStringLiteral("gearshape"), QStringLiteral("settings")},
    };
}

std::optional<ContentViewModel::Tab> ContentViewModel::tabFromTitle(const QString &title)
{
    for (const RootTab &tab : allTabs()) {
        if (tab.title == title)
            return Tab(tab.tab);
    }
    return std::nullopt;
}

void ContentViewModel::handleTabSelection(Tab tab)
{
    // The index is compared before and after, so `selectedIndexChanged` is skipped when it stays
    // put. That happens on reselecting the same tab, or on choosing the hidden cloud tab while the
    // library is selected (both index 0).
    const int shownBefore = selectedIndex();
    m_selectedTab = tab;
    emit selectedTabChanged();
    // The shown screen is built anew only when another one is shown.
    if (selectedIndex() != shownBefore)
        emit selectedIndexChanged();
}

void ContentViewModel::tabBarTapped(Tab tab)
{
    // Compared with the shown tab, not the selected one. With the cloud tab selected but hidden, a
    // tap on the library asks for its root rather than reselecting.
    if (tab == shownTab())
        emit rootRequested(tab);
    else
        handleTabSelection(tab);
}

void ContentViewModel::setSettingsPages(const QStringList &pages)
{
    m_settingsPages = pages;
    emit settingsPagesChanged();
}

void ContentViewModel::setShowNowPlaying(bool value)
{
    m_showNowPlaying = value;
    emit showNowPlayingChanged();
}

bool ContentViewModel::showWebDAVTab() const
{
    return m_defaults.boolValue(showWebDAVTabKey).value_or(true);
}

QList<RootTab> ContentViewModel::visibleTabs() const
{
    QList<RootTab> tabs = allTabs();
    // The enum value is used as the position, which matches `allTabs`' order: WebDAV is 2, leaving
    // Library, Playlists, Search, Settings.
    if (!showWebDAVTab())
        tabs.removeAt(int(Tab::WebDAV));
    return tabs;
}

int ContentViewModel::selectedIndex() const
{
    const QList<RootTab> tabs = visibleTabs();
    for (qsizetype i = 0; i < tabs.size(); ++i) {
        if (tabs.at(i).tab == int(m_selectedTab))
            return int(i);
    }
    // The selected tab is not offered, so the library's position 0 is used.
    return 0;
}

ContentViewModel::Tab ContentViewModel::shownTab() const
{
    // `selectedIndex` always points into `visibleTabs`, which has at least four entries, so `at()`
    // stays in range.
    return Tab(visibleTabs().at(selectedIndex()).tab);
}

QString ContentViewModel::tabViewIdentity() const
{
    // Gives "<token>-true" or "<token>-false"; a new refresh token or a flipped cloud setting
    // yields a new string.
    return m_viewModel.uiRefreshToken().toString(QUuid::WithoutBraces) + QLatin1Char('-')
        + (showWebDAVTab() ? QStringLiteral("true") : QStringLiteral("false"));
}
