#include "support/QuickItemSearch.h"
#include "support/ScreenDriver.h"
#include "support/ScreenPixels.h"
#include "support/ScreenTestApp.h"
#include "support/TestBackend.h"
#include "support/TestPictures.h"

#include "platform/DefaultsStore.h"
#include "services/backend/AnnouncementService.h"
#include "services/backend/BackendAddress.h"
#include "services/backend/BackendClient.h"
#include "services/backend/UpdateService.h"
#include "services/theme/AccentPreset.h"
#include "services/theme/ThemeFactory.h"
#include "services/theme/ThemeManager.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

Q_IMPORT_QML_PLUGIN(LyraboxPlugin)

using namespace std::chrono_literals;

// What the desktop was asked to open: https addresses come here instead of to a browser.
class OpenedAddresses : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> addresses;

public slots:
    void open(const QUrl &address) { addresses.append(address); }
};

// The announcement and update pop-ups in the whole application, as main() starts it, against an
// HTTPS test backend, driven with real clicks under Xvfb; then the two history screens pushed on a
// stack as the settings screens push them, in every theme. The user's theme is the cartoon one
// while the pop-ups show, which keep the classic theme. Screenshots land in the build tree
// (tests/screens/popup-*.png and <theme>-*history.png).
class TestBackendPopups : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void announcementsOneAfterAnother();
    void updatePopupWithSkipAndLater();
    void forcedUpdateOnlyWithAnHttpsDownload_data();
    void forcedUpdateOnlyWithAnHttpsDownload();
    void historyScreens_data();
    void historyScreens();
    void historyScreensWhenTheBackendFails();

private:
    QQuickItem *item(const QString &objectName) const;
    bool shown(const QString &objectName) const;
    void click(const QString &objectName);
    void click(QQuickItem *target);
    void clickAt(QPointF scenePoint);
    void screenshot(const QString &name) { QVERIFY(ScreenDriver(m_window).screenshot(name, 350)); }
    QString textOf(const QString &objectName) const;
    // Runs the shared update service's check against the backend's current answer.
    void checkForUpdates();
    // A fresh window holding a stack whose root page is "stackRoot", in that theme.
    void openStack(const AppTheme &theme);
    void push(const QString &screen);
    // The faults of what writes on the accent plate under root (see ScreenPixels), once it is still.
    QStringList plateWritingFaults(QQuickItem *plate, bool white);

    TestCertificateAuthority m_authority;
    std::unique_ptr<TestBackend> m_backend;
    std::unique_ptr<ScreenTestApp> m_app;
    OpenedAddresses m_opened;
    QQuickWindow *m_window = nullptr;   // the application's, or the stack's window while one is open
    QQuickWindow *m_appWindow = nullptr;
    std::unique_ptr<QQuickWindow> m_stackWindow;
    std::unique_ptr<QObject> m_stack;
};

namespace {

QJsonObject announcement(const QString &id, int priority, const QString &content = QString())
{
    QJsonObject object = TestBackend::announcement(id, priority);
    if (!content.isEmpty())
        object.insert("content", content);
    return object;
}

QJsonObject release(const QString &version, bool forced, const QString &notes)
{
    QJsonObject object{{"id", "id-" + version}, {"version", version}, {"is_force_update", forced},
                       {"created_at", "2026-03-05T06:07:00Z"}};
    if (!notes.isEmpty())
        object.insert("release_notes", notes);
    return object;
}

QJsonObject updateCheck(const QString &downloadURL, bool forced, const QString &version = "9.9.0")
{
    QJsonObject latest = release(version, forced, "· 全新的歌词页\n· 修复了若干问题");
    latest.insert("download_url", downloadURL);
    return {{"success", true}, {"has_update", true}, {"is_force_update", forced}, {"latest_version", latest}};
}

const QJsonObject kNoUpdate{{"success", true}, {"has_update", false}};

} // namespace

QQuickItem *TestBackendPopups::item(const QString &objectName) const
{
    return ScreenDriver(m_window).item(objectName);
}

bool TestBackendPopups::shown(const QString &objectName) const
{
    const QQuickItem *found = item(objectName);
    if (!found || !found->isVisible())
        return false;
    for (const QQuickItem *up = found; up; up = up->parentItem())
        if (up->opacity() < 0.99)
            return false;
    return true;
}

QString TestBackendPopups::textOf(const QString &objectName) const
{
    const QQuickItem *found = item(objectName);
    return found ? found->property("text").toString() : QString();
}

void TestBackendPopups::click(const QString &objectName)
{
    QQuickItem *target = nullptr;
    QTRY_VERIFY2((target = item(objectName)) && shown(objectName), qPrintable(objectName));
    click(target);
}

void TestBackendPopups::click(QQuickItem *target)
{
    QVERIFY(target);
    // Pop-ups spring in, sheets and pages slide in: once still, the target is given a moment and
    // must still be still.
    ScreenDriver driver(m_window);
    QVERIFY2(driver.waitUntilStill(target), qPrintable(target->objectName()));
    // Pacing a real mouse: a spring's turning point looks still for a moment, so it looks again.
    QTest::qWait(100);
    QVERIFY2(driver.click(target), qPrintable(target->objectName()));
}

void TestBackendPopups::clickAt(QPointF scenePoint)
{
    QTest::mouseMove(m_window, scenePoint.toPoint());
    // Pacing a real mouse: it rests over the point (hover) a moment before it presses.
    QTest::qWait(30);
    QTest::mouseClick(m_window, Qt::LeftButton, {}, scenePoint.toPoint());
}

QStringList TestBackendPopups::plateWritingFaults(QQuickItem *plate, bool white)
{
    if (!plate || !ScreenDriver(m_window).waitUntilStill(plate))
        return {QStringLiteral("the plate is not on screen")};
    const QList<ScreenPixels::TextContrast> contrasts = ScreenPixels::textContrasts(m_window, plate);
    return contrasts.isEmpty() ? QStringList{QStringLiteral("nothing is written on the plate")}
                               : ScreenPixels::plateWritingFaults(contrasts, white);
}

void TestBackendPopups::checkForUpdates()
{
    bool done = false;
    UpdateService::shared().checkForUpdates(false, [&done] { done = true; });
    QTRY_VERIFY(done);
}

void TestBackendPopups::initTestCase()
{
    QVERIFY2(m_authority.isValid(), "the openssl tool could not make a test authority");
    m_authority.trustInThisProcess();
    m_app = std::make_unique<ScreenTestApp>();

    m_backend = std::make_unique<TestBackend>(m_authority);
    QVERIFY(m_backend->start());
    const QString picture = m_backend->baseAddress() + "/pictures/banner.png";
    m_backend->respond("/pictures/banner.png", TestHttpResponse{200, {{"Content-Type", "image/png"}},
                                                                TestPictures::png(QSize(320, 120), QColor("#4a90d9"))});
    QJsonObject urgent = announcement("U", 2, "服务器将于今晚 23:00 维护，期间无法使用在线曲库。");
    urgent.insert("image_url", picture);
    m_backend->setActiveAnnouncements({urgent,
                                       announcement("A", 1, QString("<b>不是标记</b> ") + QString("很长的公告。").repeated(80)),
                                       announcement("B", 0), announcement("C", 0)});
    m_backend->setUpdateCheck(kNoUpdate);
    {
        std::unique_ptr<DefaultsStore> defaults = m_app->home().openDefaults();
        defaults->setValue(BackendAddress::settingKey, m_backend->baseAddress());
    }
    QDesktopServices::setUrlHandler("https", &m_opened, "open");
    QDesktopServices::setUrlHandler("http", &m_opened, "open");
    QTest::failOnWarning(QRegularExpression(QStringLiteral("qrc:/Lyrabox|QQmlComponent|Binding loop")));

    // The user's theme is another than the classic one; the pop-ups must not take it.
    QVERIFY(m_app->start([] { ThemeManager::shared().setCurrentThemeType(ThemeType::KawaiiPink); }));
    m_appWindow = m_window = m_app->window();
}

void TestBackendPopups::cleanupTestCase()
{
    QDesktopServices::unsetUrlHandler("https");
    QDesktopServices::unsetUrlHandler("http");
}

void TestBackendPopups::announcementsOneAfterAnother()
{
    // The start-up work asked for the version first, then for the announcements.
    QTRY_VERIFY(shown("announcementPopup"));
    QCOMPARE(m_backend->requests("/updates/check").size(), 1);
    QCOMPARE(textOf("announcementTitle"), QStringLiteral("公告 U"));
    QVERIFY(shown("announcementBadge"));
    QTRY_VERIFY(item("announcementPicture")->height() > 50);
    const QColor classic = ThemeManager::shared().defaultTheme().backgroundColor;
    QCOMPARE(item("announcementCard")->property("fillColor").value<QColor>(), classic);
    QVERIFY(classic != ThemeManager::shared().currentTheme().backgroundColor);
    screenshot("popup-announcement-urgent");

    // Urgent: only "知道了", and the dimmed area does nothing.
    QVERIFY(!shown("announcementPostponeButton"));
    QVERIFY(!shown("announcementIgnoreButton"));
    clickAt(QPointF(m_window->width() / 2.0, 10));
    QCoreApplication::sendPostedEvents();
    QCOMPARE(textOf("announcementTitle"), QStringLiteral("公告 U"));
    click("announcementReadButton");
    // The next announcement shows at once; its text is plain, never markup.
    QTRY_COMPARE(textOf("announcementTitle"), QStringLiteral("公告 A"));
    QVERIFY(shown("announcementPopup"));
    QVERIFY(textOf("announcementContent").startsWith("<b>不是标记</b>"));
    QCOMPARE(item("announcementContent")->property("textFormat").toInt(), int(Qt::PlainText));
    QVERIFY(item("announcementBody")->height() <= 300);
    screenshot("popup-announcement-important");

    // A click on the dimmed area reads a normal announcement.
    clickAt(QPointF(m_window->width() / 2.0, 10));
    QTRY_COMPARE(textOf("announcementTitle"), QStringLiteral("公告 B"));
    click("announcementIgnoreButton");
    QTRY_COMPARE(textOf("announcementTitle"), QStringLiteral("公告 C"));

    // "稍后提醒" then "取消" reports nothing and keeps the announcement.
    click("announcementPostponeButton");
    click("sheetLeadingButton");
    // A report would start with the choice; the one postponement is counted below.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(textOf("announcementTitle"), QStringLiteral("公告 C"));
    QVERIFY(m_backend->requests("/announcements/C/postpone").isEmpty());
    click("announcementPostponeButton");
    screenshot("popup-announcement-postpone");
    click("postponeTomorrow");
    QTRY_VERIFY(!item("announcementPopupContainer")->isVisible());

    QTRY_COMPARE(m_backend->requests("/announcements/U/read").size(), 1);
    QTRY_COMPARE(m_backend->requests("/announcements/A/read").size(), 1);
    QTRY_COMPARE(m_backend->requests("/announcements/B/ignore").size(), 1);
    QTRY_COMPARE(m_backend->requests("/announcements/C/postpone").size(), 1);
    const QJsonObject postpone = QJsonDocument::fromJson(m_backend->requests("/announcements/C/postpone")
                                                             .constFirst().body).object();
    QCOMPARE(postpone.value("hours").toInt(), 24);

    // After a restart (the settings read anew from disk) none of them comes back.
    std::unique_ptr<DefaultsStore> defaults = m_app->home().openDefaults();
    QNetworkAccessManager network;
    BackendClient client(network, 5s);
    AnnouncementService restarted({defaults.get(), &client, {}});
    bool fetched = false;
    restarted.checkAnnouncements([&fetched] { fetched = true; });
    QTRY_VERIFY(fetched);
    QCOMPARE(restarted.activeAnnouncements().size(), 4);
    QVERIFY(!restarted.showAnnouncementPopup());
}

void TestBackendPopups::updatePopupWithSkipAndLater()
{
    // Until an update is offered neither update page is made (a start without one costs nothing).
    QVERIFY(!item("updateCard"));
    QVERIFY(!item("forceUpdateButton"));
    const QString download = "https://downloads.example.org/lyrabox-9.9.0.deb";
    m_backend->setUpdateCheck(updateCheck(download, false));
    checkForUpdates();
    QTRY_VERIFY(shown("updatePopup"));
    QCOMPARE(textOf("updateVersionLine"), "v" + UpdateService::currentVersion() + " → v9.9.0");
    QVERIFY(shown("updateReleaseNotes"));
    QCOMPARE(item("updateCard")->property("fillColor").value<QColor>(),
             ThemeManager::shared().defaultTheme().backgroundColor);
    screenshot("popup-update");
    // "立即更新" stays white on the classic theme's pink, where it keeps 3:1.
    const QStringList faults = plateWritingFaults(item("updateNowButton"), true);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join("; ")));

    // "立即更新" hands the download to the desktop; the pop-up stays.
    click("updateNowButton");
    QTRY_COMPARE(m_opened.addresses, QList<QUrl>{QUrl(download)});
    QVERIFY(shown("updatePopup"));
    click("updateLaterButton");
    QTRY_VERIFY(!item("updatePopup")->isVisible());

    // Later is not skipping: the next check offers it again.
    checkForUpdates();
    QTRY_VERIFY(shown("updatePopup"));
    click("skipVersionButton");
    QTRY_VERIFY(!item("updatePopup")->isVisible());
    QCOMPARE(m_app->home().openDefaults()->stringValue(UpdateService::skippedVersionKey), std::optional<QString>("9.9.0"));
    checkForUpdates();
    QCoreApplication::sendPostedEvents();
    QVERIFY(!item("updatePopup")->isVisible());
}

void TestBackendPopups::forcedUpdateOnlyWithAnHttpsDownload_data()
{
    QTest::addColumn<QString>("download");
    QTest::addColumn<bool>("forced");

    // Without an https address the page could never be left: the update counts as optional.
    QTest::addRow("http download") << "http://downloads.example.org/lyrabox-9.9.0.deb" << false;
    QTest::addRow("https download") << "https://downloads.example.org/lyrabox-9.9.0.deb" << true;
}

void TestBackendPopups::forcedUpdateOnlyWithAnHttpsDownload()
{
    QFETCH(QString, download);
    QFETCH(bool, forced);
    m_opened.addresses.clear();
    // Another version than the one skipped before.
    m_backend->setUpdateCheck(updateCheck(download, true, "10.0.0"));
    checkForUpdates();
    // An announcement is due too.
    m_backend->setActiveAnnouncements({announcement("F" + QString::number(forced), 0)});
    bool fetched = false;
    AnnouncementService::shared().checkAnnouncements([&fetched] { fetched = true; });
    QTRY_VERIFY(fetched);
    QVERIFY(AnnouncementService::shared().showAnnouncementPopup());

    if (!forced) {
        QTRY_VERIFY(shown("updatePopup"));
        QVERIFY(!item("forceUpdatePage")->isVisible());
        QVERIFY(shown("skipVersionButton"));
        // The announcement lies above the optional update.
        QTRY_VERIFY(shown("announcementPopup"));
        click("announcementReadButton");
        QTRY_VERIFY(!item("announcementPopupContainer")->isVisible());
        click("updateLaterButton");
        QTRY_VERIFY(!item("updatePopup")->isVisible());
        return;
    }
    QTRY_VERIFY(shown("forceUpdatePage"));
    QVERIFY(!item("updatePopup")->isVisible());
    // No announcement covers a mandatory update.
    QVERIFY(!item("announcementPopupContainer")->isVisible());
    QCOMPARE(item("forceUpdateVersion")->isVisible(), true);
    QVERIFY(shown("forceUpdateNotes"));
    QVERIFY(shown("forceUpdateIcon"));
    screenshot("popup-force-update");
    const QStringList faults = plateWritingFaults(item("forceUpdateButton"), true);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join("; ")));

    // Every click opens the download; nothing removes the page, and nothing below it is reached.
    click("forceUpdateButton");
    click("forceUpdateButton");
    QTRY_COMPARE(m_opened.addresses.size(), 2);
    QCOMPARE(m_opened.addresses.constFirst(), QUrl(download));
    clickAt(QPointF(m_window->width() - 20, m_window->height() - 20));
    QTest::keyClick(m_window, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents();
    QVERIFY(shown("forceUpdatePage"));

    // The backend lifts the mandatory update: the announcement comes back above the optional one.
    m_backend->setUpdateCheck(kNoUpdate);
    checkForUpdates();
    QTRY_VERIFY(shown("announcementPopup"));
    click("announcementReadButton");
    QTRY_VERIFY(!item("announcementPopupContainer")->isVisible());
    click("updateLaterButton");
    QTRY_VERIFY(!item("updatePopup")->isVisible());
}

void TestBackendPopups::openStack(const AppTheme &theme)
{
    QQmlEngine *engine = qmlEngine(m_appWindow);
    QVERIFY(engine);
    QQmlComponent component(engine);
    component.setData(R"(
        import QtQuick
        import QtQuick.Controls
        import Lyrabox

        StackView {
            id: stack
            property appTheme theme
            function open(path) { stack.push(Qt.resolvedUrl(path), {theme: stack.theme}) }
            initialItem: Item { objectName: "stackRoot" }
        }
    )", QUrl(QStringLiteral("qrc:/Lyrabox/qml/views/settings/TestStack.qml")));
    m_stack.reset(component.createWithInitialProperties({{"theme", QVariant::fromValue(theme)}}));
    QVERIFY2(m_stack, qPrintable(component.errorString()));
    m_stackWindow = std::make_unique<QQuickWindow>();
    m_stackWindow->resize(430, 900);
    auto *stack = qobject_cast<QQuickItem *>(m_stack.get());
    stack->setParentItem(m_stackWindow->contentItem());
    stack->setSize(QSizeF(430, 900));
    m_stackWindow->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_stackWindow.get()));
    m_window = m_stackWindow.get();
}

void TestBackendPopups::push(const QString &screen)
{
    QMetaObject::invokeMethod(m_stack.get(), "open",
                              Q_ARG(QVariant, QString("../popups/" + screen + ".qml")));
    // The slide runs on the render thread (the page's position changes only at its end), and the
    // stack takes no clicks until it is over.
    QTRY_VERIFY(!m_stack->property("busy").toBool());
}

void TestBackendPopups::historyScreens_data()
{
    QTest::addColumn<ThemeType::Value>("theme");
    QTest::addColumn<QColor>("accent");
    const QList<AccentPreset> presets = AccentPreset::all();
    for (const ThemeType::Value type : ThemeType::allCases())
        QTest::newRow(qPrintable(ThemeType::rawValue(type))) << type << presets.constFirst().color;
    // The classic theme is drawn in the accent the user picks; a pale one such as yellow is the
    // hard one to read on the light plates.
    for (const AccentPreset &preset : presets.mid(1))
        QTest::addRow("classic-%s", qPrintable(preset.name)) << ThemeType::Classic << preset.color;
}

void TestBackendPopups::historyScreens()
{
    QFETCH(ThemeType::Value, theme);
    m_backend->setAnnouncementHistory({announcement("H1", 2, "紧急维护通知：" + QString("内容很长。").repeated(60)),
                                       announcement("H2", 1), announcement("H3", 0)});
    m_backend->setVersionHistory({release("3.0.0", true, "· 新的主题\n· 更快的启动"),
                                  release(UpdateService::currentVersion(), false, "当前版本的说明"),
                                  release("1.0.0", false, QString())});
    // The first frame shows the spinner, not the empty state.
    TestHttpResponse slow = TestHttpResponse::json(QJsonDocument(QJsonObject{{"success", true},
        {"announcements", QJsonArray{announcement("H1", 2, "紧急维护通知：" + QString("内容很长。").repeated(60)),
                                     announcement("H2", 1), announcement("H3", 0)}}}).toJson());
    slow.delay = 1s;
    m_backend->respond("/announcements/history", slow);
    QFETCH(QColor, accent);
    const AppTheme look = ThemeFactory::create(theme, ThemeAppearance{false, accent});
    const QString themeName = QString::fromUtf8(QTest::currentDataTag());
    // What is written in the accent keeps 4.5:1 on what is drawn behind it, symbols 3:1.
    QStringList faint;
    const auto measure = [&](const QString &where, QQuickItem *root) {
        QVERIFY2(root && ScreenDriver(m_window).waitUntilStill(root), qPrintable(where));
        for (const QString &line : ScreenPixels::below(ScreenPixels::textContrasts(m_window, root), 4.5))
            faint << where + ": " + line;
    };
    openStack(look);
    auto leave = qScopeGuard([this] {
        m_stack.reset();
        m_stackWindow.reset();
        m_window = m_appWindow;
    });

    push("AnnouncementHistoryView");
    QTRY_VERIFY(shown("announcementHistoryLoading"));
    QVERIFY(!shown("announcementHistoryEmpty"));
    QTRY_VERIFY(shown("announcementHistoryCard2"));
    QVERIFY(!shown("announcementHistoryLoading"));
    measure("查看详情", QuickItemSearch::find(item("announcementHistoryCard1"), "announcementDetailsLink"));
    screenshot(themeName + "-announcementhistory");
    click("announcementHistoryCard0");
    QTRY_VERIFY(shown("detailTitle"));
    QCOMPARE(textOf("detailTitle"), QStringLiteral("公告 H1"));
    QCOMPARE(textOf("detailDate"), QStringLiteral("2026年05月01日 ") + QDateTime(QDate(2026, 5, 1), QTime(8, 30), Qt::UTC).toLocalTime().toString("HH:mm"));
    QVERIFY(shown("detailBadge"));
    screenshot(themeName + "-announcementdetail");
    click("sheetTrailingButton");
    QTRY_VERIFY(!shown("detailTitle"));
    // Reading the history marks nothing read.
    QCOMPARE(m_backend->requests("/announcements/H1/read").size(), 0);
    click("navigationBackButton");
    QTRY_VERIFY(shown("stackRoot"));

    push("UpdateHistoryView");
    QTRY_VERIFY(shown("versionRow2"));
    QVERIFY(shown("timelineConnector0"));
    QVERIFY(shown("timelineConnector1"));
    QVERIFY(!item("timelineConnector2")->isVisible());
    const auto badgeIn = [this](const QString &row, const QString &badge) {
        return QuickItemSearch::find(item(row), badge)->isVisible();
    };
    QVERIFY(badgeIn("versionRow0", "latestBadge"));
    QVERIFY(badgeIn("versionRow0", "forcedBadge"));
    QVERIFY(!badgeIn("versionRow0", "currentBadge"));
    QVERIFY(badgeIn("versionRow1", "currentBadge"));
    QVERIFY(!badgeIn("versionRow1", "latestBadge"));
    QVERIFY(!QuickItemSearch::find(item("versionRow2"), "releaseNotesToggle")->isVisible());

    QQuickItem *toggle = QuickItemSearch::find(item("versionRow0"), "releaseNotesToggle");
    QCOMPARE(toggle->property("text").toString(), QStringLiteral("查看更新内容"));
    click(toggle);
    QTRY_COMPARE(toggle->property("text").toString(), QStringLiteral("收起"));
    QTRY_VERIFY(QuickItemSearch::find(item("versionRow0"), "releaseNotesPanel")->isVisible());
    QCOMPARE(toggle->property("text").toString(), QStringLiteral("收起"));
    QVERIFY(!QuickItemSearch::find(item("versionRow1"), "releaseNotesPanel")->isVisible());
    // The badge on the accent is written in white wherever white keeps 3:1 on it.
    const bool white = ScreenPixels::contrast(Qt::white, look.primaryColor) >= 3;
    for (const QString &line : plateWritingFaults(QuickItemSearch::find(item("versionRow1"), "currentBadge"), white))
        faint << "current badge: " + line;
    measure("release notes", toggle);
    screenshot(themeName + "-updatehistory");

    // The bar's button runs a check; its pop-up would show in the application's update layer.
    const qsizetype checks = m_backend->requests("/updates/check").size();
    click("updateCheckButton");
    QTRY_COMPARE(m_backend->requests("/updates/check").size(), checks + 1);
    QVERIFY2(faint.isEmpty(), qPrintable(faint.join("; ")));
}

void TestBackendPopups::historyScreensWhenTheBackendFails()
{
    m_backend->respond("/announcements/history", TestHttpResponse::text(500, "boom"));
    m_backend->respond("/updates/history", TestHttpResponse::text(503, "busy"));
    openStack(ThemeManager::shared().defaultTheme());
    auto leave = qScopeGuard([this] {
        m_stack.reset();
        m_stackWindow.reset();
        m_window = m_appWindow;
    });
    push("AnnouncementHistoryView");
    QTRY_VERIFY(shown("announcementHistoryEmpty"));
    QVERIFY(!shown("announcementHistoryList"));
    click("navigationBackButton");
    QTRY_VERIFY(shown("stackRoot"));
    push("UpdateHistoryView");
    QTRY_VERIFY(shown("updateHistoryEmpty"));
    QVERIFY(!shown("updateHistoryList"));
    screenshot("classic-updatehistory-empty");
}

QTEST_MAIN(TestBackendPopups)
#include "tst_backendpopups.moc"
