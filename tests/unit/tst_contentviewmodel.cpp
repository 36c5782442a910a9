/*
 * Tests the root tab view model: the fixed list of five tabs and lookup by title, whether the
 * cloud tab is shown according to a stored setting, and how the selected tab, its index and the
 * tab view identity react to that setting, to a UI refresh and to a mini-player locate notice.
 * Each test builds a Root, which opens a defaults store in a temporary home, wires real, empty
 * services into a LyraboxViewModel and puts a ContentViewModel over it, the defaults and a
 * notification center. Tests then act only through the defaults store, the notification center or
 * the view models, and read the result back from the ContentViewModel.
 */
#include "support/TestHome.h"

#include "platform/DefaultsStore.h"
#include "platform/NotificationCenter.h"
#include "platform/medialibrary/SystemMusicLibrary.h"
#include "services/import/LocalMusicImportService.h"
#include "services/library/MediaLibraryService.h"
#include "services/library/PlaylistService.h"
#include "services/player/AudioPlayerService.h"
#include "viewmodels/root/ContentViewModel.h"
#include "viewmodels/root/LyraboxViewModel.h"

#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

using Tab = ContentViewModel::Tab;

// The root tabs' state over a view model on real, empty services.
struct Root
{
    // Members are built in declaration order, so home exists before defaults and the folder paths
    // are taken from it; player, viewModel and tabs are made in the body because each needs the
    // ones declared before it.
    Root()
        : defaults(home.openDefaults())
        , systemLibrary(home.filePath(QStringLiteral("Music")))
        , mediaLibrary(systemLibrary)
        , importService(home.filePath(QStringLiteral("Documents")), home.path())
        , playlists(*defaults, importService)
    {
        AudioPlayerService::Dependencies dependencies;
        dependencies.defaults = defaults.get();
        dependencies.network = &network;
        dependencies.artworkCacheDirectory = home.filePath(QStringLiteral("covers"));
        // The clock is real time, but randomIndex always answers 0, so any random choice the
        // player makes is the same on every run.
        dependencies.clock = [] { return QDateTime::currentDateTimeUtc(); };
        dependencies.randomIndex = [](int) { return 0; };
        player = std::make_unique<AudioPlayerService>(dependencies);
        viewModel = std::make_unique<LyraboxViewModel>(
            LyraboxViewModel::Services{*player, mediaLibrary, playlists, importService, nullptr});
        // Members are destroyed in reverse order, so tabs goes first, before the view model,
        // defaults and notification center it was given.
        tabs = std::make_unique<ContentViewModel>(*viewModel, *defaults, notifications);
    }

    // Titles come in the order visibleTabs gives them, so a comparison checks order as well as
    // which tabs are there.
    QStringList visibleTitles() const
    {
        QStringList titles;
        for (const RootTab &tab : tabs->visibleTabs())
            titles.append(tab.title);
        return titles;
    }

    TestHome home;
    std::unique_ptr<DefaultsStore> defaults;
    QNetworkAccessManager network;
    SystemMusicLibrary systemLibrary;
    MediaLibraryService mediaLibrary;
    LocalMusicImportService importService;
    PlaylistService playlists;
    NotificationCenter notifications;
    std::unique_ptr<AudioPlayerService> player;
    std::unique_ptr<LyraboxViewModel> viewModel;
    std::unique_ptr<ContentViewModel> tabs;
};

} // namespace

class TestContentViewModel : public QObject
{
    Q_OBJECT

private slots:
    void tabsCarryTheirTitlesAndImages();
    void cloudTabFollowsTheSetting_data();
    void cloudTabFollowsTheSetting();
    void settingChangeKeepsTheSelectedTab();
    void newRefreshTokenGivesANewIdentity();
    void locateNoticeSelectsTheLibrary();
};

void TestContentViewModel::tabsCarryTheirTitlesAndImages()
{
    // allTabs is static and needs no Root; each tab is compared whole against its expected fields,
    // in this order.
    const QList<RootTab> tabs = ContentViewModel::allTabs();
    QCOMPARE(tabs.size(), 5);
    const QList<RootTab> expected{
        {int(Tab::Library), QStringLiteral("library"), QStringLiteral("资料库"), QStringLiteral("music.note.house"),
         QStringLiteral("library")},
        {int(Tab::Playlists), QStringLiteral("playlists"), QStringLiteral("歌单"), QStringLiteral("music.note.list"),
         QStringLiteral("playlist")},
        {int(Tab::WebDAV), QStringLiteral("webdav"), QStringLiteral("网盘"), QStringLiteral("cloud"),
         QStringLiteral("cloud")},
        {int(Tab::Search), QStringLiteral("search"), QStringLiteral("搜索"), QStringLiteral("magnifyingglass"),
         QStringLiteral("search")},
        {int(Tab::Settings), QStringLiteral("settings"), QStringLiteral("设置"), QStringLiteral("gearshape"),
         QStringLiteral("settings")},
    };
    QCOMPARE(tabs, expected);
    // Every listed title maps back to its own tab, and a title outside the list gives nullopt.
    for (const RootTab &tab : tabs)
        QCOMPARE(ContentViewModel::tabFromTitle(tab.title), std::optional<Tab>(Tab(tab.tab)));
    QCOMPARE(ContentViewModel::tabFromTitle(QStringLiteral("在线")), std::nullopt);
}

void TestContentViewModel::cloudTabFollowsTheSetting_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QStringList>("titles");

    const QStringList five{QStringLiteral("资料库"), QStringLiteral("歌单"), QStringLiteral("网盘"),
                           QStringLiteral("搜索"), QStringLiteral("设置")};
    // An absent value shows the cloud tab just as true does; only a stored false hides it.
    QTest::addRow("absent") << QVariant() << five;
    QTest::addRow("on") << QVariant(true) << five;
    QTest::addRow("off") << QVariant(false)
                         << QStringList{QStringLiteral("资料库"), QStringLiteral("歌单"), QStringLiteral("搜索"),
                                        QStringLiteral("设置")};
}

void TestContentViewModel::cloudTabFollowsTheSetting()
{
    QFETCH(QVariant, stored);
    QFETCH(QStringList, titles);
    Root root;
    // The spy is made before the write; even an invalid QVariant, which leaves the tabs as they
    // were, gives exactly one change.
    QSignalSpy changes(root.tabs.get(), &ContentViewModel::showWebDAVTabChanged);

    root.defaults->setValue(ContentViewModel::showWebDAVTabKey, stored);

    QCOMPARE(root.visibleTitles(), titles);
    // showWebDAVTab is true exactly when all five titles are visible.
    QCOMPARE(root.tabs->showWebDAVTab(), titles.size() == 5);
    QCOMPARE(changes.count(), 1);
}

void TestContentViewModel::settingChangeKeepsTheSelectedTab()
{
    Root root;
    root.tabs->handleTabSelection(Tab::Search);
    // Search is index 3 among five visible tabs; once the cloud tab is hidden the same tab is
    // index 2, so the index counts visible tabs only.
    QCOMPARE(root.tabs->selectedIndex(), 3);
    const QString identity = root.tabs->tabViewIdentity();
    QVERIFY(identity.endsWith(QStringLiteral("-true")));
    QSignalSpy identities(root.tabs.get(), &ContentViewModel::tabViewIdentityChanged);

    root.defaults->setValue(ContentViewModel::showWebDAVTabKey, false);

    QCOMPARE(root.tabs->selectedTab(), Tab::Search);
    QCOMPARE(root.tabs->selectedIndex(), 2);
    QCOMPARE(identities.count(), 1);
    // chopped(4) drops "true" and keeps the dash, so only the setting's part of the identity
    // changes and the token before it stays.
    QCOMPARE(root.tabs->tabViewIdentity(), identity.chopped(4) + QStringLiteral("false"));

    // The cloud tab switched off while it is shown: the library's place is shown, the choice stays.
    root.defaults->setValue(ContentViewModel::showWebDAVTabKey, true);
    // With the selected cloud tab hidden, selectedTab stays WebDAV while the index falls to 0 and
    // shownTab reports Library.
    root.tabs->handleTabSelection(Tab::WebDAV);
    root.defaults->setValue(ContentViewModel::showWebDAVTabKey, false);
    QCOMPARE(root.tabs->selectedTab(), Tab::WebDAV);
    QCOMPARE(root.tabs->selectedIndex(), 0);
    QCOMPARE(root.tabs->shownTab(), Tab::Library);
}

void TestContentViewModel::newRefreshTokenGivesANewIdentity()
{
    Root root;
    root.tabs->handleTabSelection(Tab::Playlists);
    const QString before = root.tabs->tabViewIdentity();
    // The identity is the view model's refresh token without braces, a dash, and the cloud-tab
    // setting.
    QCOMPARE(before, root.viewModel->uiRefreshToken().toString(QUuid::WithoutBraces) + QStringLiteral("-true"));
    QSignalSpy identities(root.tabs.get(), &ContentViewModel::tabViewIdentityChanged);

    // A new refresh token changes the identity once, and the selection is left alone.
    root.viewModel->refreshUI();

    QCOMPARE(identities.count(), 1);
    QVERIFY(root.tabs->tabViewIdentity() != before);
    QCOMPARE(root.tabs->selectedTab(), Tab::Playlists);
}

void TestContentViewModel::locateNoticeSelectsTheLibrary()
{
    Root root;
    root.tabs->handleTabSelection(Tab::Search);
    QSignalSpy selections(root.tabs.get(), &ContentViewModel::selectedTabChanged);

    // A locate notice moves the selection from Search to Library with a single selectedTabChanged.
    root.notifications.postMiniPlayerLocateCurrentSong(QStringLiteral("42"), false);
    QCOMPARE(root.tabs->selectedTab(), Tab::Library);
    QCOMPARE(selections.count(), 1);

    // A second notice, with the flag set, leaves the selection on Library.
    root.notifications.postMiniPlayerLocateCurrentSong(QStringLiteral("webdav_1"), true);
    QCOMPARE(root.tabs->selectedTab(), Tab::Library);
}

QTEST_GUILESS_MAIN(TestContentViewModel)
#include "tst_contentviewmodel.moc"
