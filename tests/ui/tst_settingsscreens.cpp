/*
 * Drives the settings tab of the full application with real clicks, and checks both what the
 * screen shows and what the services and the settings file hold behind it. initTestCase builds a
 * temporary home, a TLS test backend trusted in this process, and sample audio files. It then
 * starts the app and waits for the library index and the start-up update check before opening
 * settings. QtTest runs the slots in declaration order on that one window, and each slot ends with
 * the settings stack back at its root (depth 1), which openPage expects. Slots also share service
 * singletons, so each slot undoes what it changes, such as switching the equalizer back off.
 */
#include "support/ScreenDriver.h"
#include "support/ScreenTestApp.h"
#include "support/SilentWav.h"
#include "support/TestBackend.h"
#include "support/ThemeRows.h"

#include "platform/AppPaths.h"
#include "platform/CacheFolder.h"
#include "platform/DefaultsStore.h"
#include "services/backend/BackendAddress.h"
#include "services/backend/UpdateService.h"
#include "services/equalizer/EqualizerService.h"
#include "services/import/LocalMusicImportService.h"
#include "services/theme/ThemeManager.h"
#include "viewmodels/settings/AppVersionText.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

#include <unistd.h>

// Links in the statically built QML plugin so the application's QML types resolve when the window
// loads.
Q_IMPORT_QML_PLUGIN(LyraboxPlugin)

using namespace Qt::StringLiterals;

// The settings tab in the whole application, as main() starts it, on a temporary home with the
// test backend, driven with real clicks under Xvfb: the root's rows, the cloud-tab switch, the
// quality choice, the library screen's imports (the desktop's pickers answered at their
// boundary), rescan and clearing, the cache's clearing beside a folder that must survive, the
// manual update check, the about screen, and screenshots in the three themes
// (tests/screens/<theme>-settings-<screen>.png).
class TestSettingsScreens : public QObject
{
    Q_OBJECT

private slots:
    // Declaration order matters. rootShowsTheServicesState expects the empty library and the
    // start-up update answer, so it must run before the library and update-check slots change
    // them.
    void initTestCase();
    void cleanupTestCase();
    void rootShowsTheServicesState();
    void cloudTabSwitchHidesTheTabAtOnce();
    void qualityChoiceIsStored();
    void equalizerOpensInASheet();
    void libraryImportsRescansAndClears();
    void clearCacheAsksFirstAndStaysInside();
    // Supplies the rows that updateCheckSaysItsOutcome runs once each.
    void updateCheckSaysItsOutcome_data();
    void updateCheckSaysItsOutcome();
    void aboutShowsTheVersion();
    void rowsOpenTheOtherAreasScreens_data();
    void rowsOpenTheOtherAreasScreens();
    void apiServerOpensInASheet();
    void themeSwitchKeepsTheSettingsPage();
    void tappingTheShownTabGoesBackToItsRoot();
    void screensInEveryTheme_data();
    void screensInEveryTheme();

private:
    void openSettings();
    void openPage(const QString &row, const QString &title);
    void back();
    QString textOf(const QString &objectName) const;

    // Declared before the backend that is built from it, so it is destroyed after the backend.
    TestCertificateAuthority m_authority;
    // cleanupTestCase resets these three in the order driver, app, backend, so the window's driver
    // goes before the window and the app stops before the server it talks to.
    std::unique_ptr<TestBackend> m_backend;
    std::unique_ptr<ScreenTestApp> m_app;
    std::unique_ptr<ScreenDriver> m_screen;
    // Folder under the temporary home that holds the files handed to the pickers.
    QString m_downloads;
};

namespace {

// Creates any missing parent folders first. QVERIFY inside this helper only returns from the
// helper on failure; the failure is still recorded for the calling test.
void writeSong(const QString &path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(silentWav(1));
}

} // namespace

// Returns an empty string when no item has that object name, so a polling QTRY_COMPARE keeps
// retrying instead of dereferencing null.
QString TestSettingsScreens::textOf(const QString &objectName) const
{
    const QQuickItem *found = m_screen->item(objectName);
    return found ? found->property("text").toString() : QString();
}

// Also used after leaving the tab, so the next slot begins on the settings page.
void TestSettingsScreens::openSettings()
{
    QVERIFY(m_screen->click(u"settingsTabButton"_s));
    QTRY_VERIFY(m_screen->shown(u"settingsPage"_s));
}

// Precondition: the stack is at its root, so one click must push exactly one page to depth 2.
void TestSettingsScreens::openPage(const QString &row, const QString &title)
{
    QVERIFY2(m_screen->click(row), qPrintable(row));
    QTRY_COMPARE(m_screen->item(u"settingsStack"_s)->property("depth").toInt(), 2);
    // The pushed page is read only after the depth reached 2, so currentItem is the new page and
    // not the root.
    const QQuickItem *page = qvariant_cast<QQuickItem *>(m_screen->item(u"settingsStack"_s)->property("currentItem"));
    QVERIFY(page);
    QTRY_VERIFY(page->isVisible());
    // Polls until a direct child's title starts with the expected text. Matching by prefix lets a
    // bar title carry more after it. On timeout, the message names the title.
    QVERIFY2(QTest::qWaitFor([&] {
                 for (const QQuickItem *child : page->childItems())
                     if (child->property("title").toString().startsWith(title))
                         return true;
                 return false;
             }),
             qPrintable(title));
}

// Expects exactly one level to pop, so it only fits pages opened with openPage.
void TestSettingsScreens::back()
{
    QVERIFY(m_screen->click(u"navigationBackButton"_s));
    QTRY_COMPARE(m_screen->item(u"settingsStack"_s)->property("depth").toInt(), 1);
}

void TestSettingsScreens::initTestCase()
{
    // The message names the openssl tool, which builds the authority.
    QVERIFY2(m_authority.isValid(), "the openssl tool could not make a test authority");
    // Trusting the authority before the app starts lets the app's HTTPS requests to the backend
    // succeed.
    m_authority.trustInThisProcess();
    m_app = std::make_unique<ScreenTestApp>();

    m_backend = std::make_unique<TestBackend>(m_authority);
    QVERIFY(m_backend->start());
    // Written into the app's settings file before start, so the first launch already talks to the
    // test backend.
    m_app->home().openDefaults()->setValue(BackendAddress::settingKey, m_backend->baseAddress());

    // Songs to pick: a folder of hard links of one short file, and two loose files.
    m_downloads = m_app->home().filePath(u"Downloads"_s);
    // One real file and 39 hard links to it. Odd indices 1..39 go to CD2, which makes 20 files
    // there. The 19 even indices plus index 0 make 20 in the album folder itself, so the folder
    // holds 40 songs.
    const QString first = m_downloads + u"/专辑/歌曲 0.wav"_s;
    writeSong(first);
    QDir().mkpath(m_downloads + u"/专辑/CD2"_s);
    for (int index = 1; index < 40; ++index) {
        // The first arg fills %1 and %2; the second fills %3 with the index.
        const QString name = QStringLiteral("%1/专辑/%2歌曲 %3.wav").arg(m_downloads, index % 2 ? u"CD2/"_s : QString()).arg(index);
        // POSIX link() returns 0 on success. encodeName converts the path to the local file-system
        // encoding, which matters for these non-ASCII names.
        QCOMPARE(::link(QFile::encodeName(first).constData(), QFile::encodeName(name).constData()), 0);
    }
    // The loose file imported alone; with the folder's 40, the library later holds 41.
    writeSong(m_downloads + u"/单曲.wav"_s);

    // Any warning matching the app's QML sources, component errors or binding loops becomes a
    // failure. It is set before start, so load-time warnings count.
    QTest::failOnWarning(QRegularExpression(u"qrc:/Lyrabox|QQmlComponent|Binding loop"_s));
    QVERIFY(m_app->start());
    m_screen = std::make_unique<ScreenDriver>(m_app->window());
    // The library rows read counts from the loaded index, so the first slot waits for it.
    QTRY_VERIFY(LocalMusicImportService::shared().isIndexLoaded());
    // The start-up version check has had its answer.
    QTRY_VERIFY(!m_backend->requests(u"/updates/check"_s).isEmpty());
    QTRY_VERIFY(!UpdateService::shared().isLoading());
    openSettings();
}

// Explicit order rather than reverse member order; see the members.
void TestSettingsScreens::cleanupTestCase()
{
    m_screen.reset();
    m_app.reset();
    m_backend.reset();
}

void TestSettingsScreens::rootShowsTheServicesState()
{
    // Both version rows show the current version with a "v" before it.
    const QString version = u"v"_s + AppVersionText::current();
    QCOMPARE(m_screen->item(u"librarySettingsRow"_s)->property("subtitle").toString(), u"0 首"_s);
    QCOMPARE(m_screen->item(u"equalizerRow"_s)->property("subtitle").toString(), u"已关闭"_s);
    QCOMPARE(m_screen->item(u"apiSettingsRow"_s)->property("subtitle").toString(), u"默认"_s);
    QCOMPARE(m_screen->item(u"updateHistoryRow"_s)->property("subtitle").toString(), version);
    QCOMPARE(m_screen->item(u"aboutRow"_s)->property("subtitle").toString(), version);
    QCOMPARE(m_screen->item(u"checkUpdateRow"_s)->property("subtitle").toString(), u"已是最新版本"_s);
    // Compared with a fresh measurement through the same formatter, so the test does not depend on
    // any byte count.
    QTRY_COMPARE(m_screen->item(u"cacheSizeRow"_s)->property("subtitle").toString(),
                 CacheFolder::formattedSize(CacheFolder::applicationCaches().totalSize()));

    // A change of a service shows while the screen stays.
    EqualizerService::shared().setIsEnabled(true);
    // When on, the row shows the current preset's display name.
    QTRY_COMPARE(m_screen->item(u"equalizerRow"_s)->property("subtitle").toString(),
                 EqualizerService::shared().presetDisplayName(EqualizerService::shared().currentPreset()));
    EqualizerService::shared().setIsEnabled(false);
    QTRY_COMPARE(m_screen->item(u"equalizerRow"_s)->property("subtitle").toString(), u"已关闭"_s);
    // The sticker row is absent in the starting theme; screensInEveryTheme shows it only in
    // KawaiiPink.
    QVERIFY(!m_screen->shown(u"settingsStickerRow"_s));
}

void TestSettingsScreens::cloudTabSwitchHidesTheTabAtOnce()
{
    // The tab starts visible with its switch on.
    QVERIFY(m_screen->shown(u"webdavTabButton"_s));
    QVERIFY(m_screen->item(u"webDAVTabSwitch"_s)->property("checked").toBool());
    QVERIFY(m_screen->click(u"webDAVTabSwitch"_s));
    QTRY_VERIFY(!m_screen->shown(u"webdavTabButton"_s));
    // Turning the tab off must not move the user away from settings.
    QVERIFY(m_screen->shown(u"settingsPage"_s));
    QTRY_VERIFY(!m_screen->item(u"webDAVTabSwitch"_s)->property("checked").toBool());
    // Kept for the next start: the settings file read anew says so.
    QCOMPARE(m_app->home().openDefaults()->boolValue(u"showWebDAVTab"_s), false);

    // The whole row is the switch's label.
    QVERIFY(m_screen->click(u"webDAVTabRow"_s));
    QTRY_VERIFY(m_screen->shown(u"webdavTabButton"_s));
    QTRY_VERIFY(m_screen->item(u"webDAVTabSwitch"_s)->property("checked").toBool());
    QCOMPARE(m_app->home().openDefaults()->boolValue(u"showWebDAVTab"_s), true);
    // Visiting the restored tab proves it works again. openSettings then returns so the next slot
    // starts at the settings root.
    QVERIFY(m_screen->click(u"webdavTabButton"_s));
    QTRY_VERIFY(m_screen->shown(u"webdavPage"_s));
    openSettings();
}

void TestSettingsScreens::qualityChoiceIsStored()
{
    openPage(u"playbackSettingsRow"_s, u"播放设置"_s);
    // False also when no such option row exists yet.
    const auto marked = [this](int option) {
        const QQuickItem *row = m_screen->item(u"audioQualityOption_"_s + QString::number(option));
        return row && row->property("selected").toBool();
    };
    // Nothing stored: the high quality carries the mark.
    QVERIFY(!DefaultsStore::shared().stringValue(u"audioQuality"_s));
    // Option 1 carries the mark by default.
    QTRY_VERIFY(marked(1));
    QVERIFY(!marked(0) && !marked(2));
    // Choosing option 2 moves the mark and writes "flac" to the file.
    QVERIFY(m_screen->click(u"audioQualityOption_2"_s));
    QTRY_VERIFY(marked(2));
    QVERIFY(!marked(1));
    QCOMPARE(m_app->home().openDefaults()->stringValue(u"audioQuality"_s), u"flac"_s);
    QVERIFY(m_screen->click(u"audioQualityOption_0"_s));
    // Option 0 writes "128k"; this is polled in case the write lags the click.
    QTRY_COMPARE(m_app->home().openDefaults()->stringValue(u"audioQuality"_s), u"128k"_s);
    back();
}

void TestSettingsScreens::equalizerOpensInASheet()
{
    QVERIFY(m_screen->click(u"equalizerRow"_s));
    QTRY_VERIFY(m_screen->popupOpen(u"settingsSheet"_s));
    QTRY_VERIFY(m_screen->shown(u"equalizerSwitch"_s));
    QVERIFY(m_screen->click(u"equalizerSwitch"_s));
    // The switch in the sheet turns the service on.
    QTRY_VERIFY(EqualizerService::shared().isEnabled());
    QVERIFY(m_screen->click(u"sheetDoneButton"_s));
    QTRY_VERIFY(!m_screen->popupOpen(u"settingsSheet"_s));
    QTRY_COMPARE(m_screen->item(u"equalizerRow"_s)->property("subtitle").toString(),
                 EqualizerService::shared().presetDisplayName(EqualizerService::shared().currentPreset()));
    // Restores the service so later slots start with the equalizer off.
    EqualizerService::shared().setIsEnabled(false);
}

void TestSettingsScreens::libraryImportsRescansAndClears()
{
    LocalMusicImportService &store = LocalMusicImportService::shared();
    openPage(u"librarySettingsRow"_s, u"资料库管理"_s);
    QTRY_COMPARE(textOf(u"songCountText"_s), u"0 首"_s);
    QTRY_VERIFY(!textOf(u"storageSizeText"_s).isEmpty());
    // With no songs, clearing is disabled while rescanning stays available.
    QVERIFY(!m_screen->item(u"clearAllMusicRow"_s)->isEnabled());
    QVERIFY(m_screen->item(u"rescanRow"_s)->isEnabled());

    // A picked file: the picker's line, the screen's lines, the import and its line.
    const QString single = m_downloads + u"/单曲.wav"_s;
    // Each expected info line must appear exactly as written, or the test fails; expected lines
    // are also kept out of the log.
    QTest::ignoreMessage(QtInfoMsg, "🎵 DocumentPicker 选择了 1 个文件");
    QTest::ignoreMessage(QtInfoMsg, "📁 选择了 1 个文件");
    QTest::ignoreMessage(QtInfoMsg, qPrintable(u"  - "_s + single));
    QTest::ignoreMessage(QtInfoMsg, "📥 成功导入 1 首歌曲");
    QVERIFY(m_screen->click(u"importFilesRow"_s));
    // Answers the picker with a file, as a user's choice would, by setting its selectedFile
    // property.
    QVERIFY(m_screen->answerDialog(u"audioFilePickerDialog"_s, "selectedFile", QUrl::fromLocalFile(single)));
    QTRY_COMPARE(store.importedSongs().size(), qsizetype(1));
    QTRY_COMPARE(textOf(u"songCountText"_s), u"1 首"_s);
    QTRY_VERIFY(m_screen->item(u"clearAllMusicRow"_s)->isEnabled());

    // A cancelled folder pick starts nothing.
    QVERIFY(m_screen->click(u"importFolderRow"_s));
    QPointer<QObject> dialog;
    // The assignment inside the condition polls until the dialog object exists and is visible.
    QTRY_VERIFY((dialog = m_screen->object(u"folderPickerDialog"_s)) && dialog->property("visible").toBool());
    // Rejecting is the cancel path; no import may start after it.
    QVERIFY(QMetaObject::invokeMethod(dialog, "reject"));
    QTRY_VERIFY(!dialog);
    QVERIFY(!store.isImporting());

    // A picked folder, with its progress on the screen while it runs.
    bool progressShown = false;
    bool rowsLocked = false;
    // Samples the screen on every progress change. progressShown needs the row visible with its
    // progress prefix; rowsLocked needs both rows disabled while importing.
    QMetaObject::Connection watch = connect(&store, &LocalMusicImportService::importProgressTextChanged, this, [&] {
        if (m_screen->shown(u"importProgressRow"_s) && textOf(u"libraryImportProgressText"_s).startsWith(u"正在导入 "_s))
            progressShown = true;
        if (store.isImporting())
            rowsLocked = rowsLocked || (!m_screen->item(u"importFilesRow"_s)->isEnabled()
                                        && !m_screen->item(u"rescanRow"_s)->isEnabled());
    });
    QVERIFY(m_screen->click(u"importFolderRow"_s));
    QVERIFY(m_screen->answerDialog(u"folderPickerDialog"_s, "selectedFolder", QUrl::fromLocalFile(m_downloads + u"/专辑"_s)));
    // 41 is the one loose file plus all 40 files of the album folder, CD2 included, so the import
    // descends into subfolders. The timeout is 60 s.
    QTRY_VERIFY_WITH_TIMEOUT(store.importedSongs().size() == 41 && !store.isImporting(), 60000);
    // The lambda captures locals by reference, so it must be disconnected before they go out of
    // scope.
    disconnect(watch);
    QVERIFY2(progressShown, "the import's progress was never on screen");
    QVERIFY(rowsLocked);
    QTRY_COMPARE(textOf(u"songCountText"_s), u"41 首"_s);
    // The screen's size text is the store's own formatted size.
    QTRY_COMPARE(textOf(u"storageSizeText"_s), store.getImportedMusicSize());
    QVERIFY(!m_screen->shown(u"importProgressRow"_s));
    QVERIFY(m_screen->item(u"importFilesRow"_s)->isEnabled());

    // A file dropped into the storage by hand comes in with the rescan.
    writeSong(QDir(AppPaths::documentsDirectory()).filePath(u"手动放入.wav"_s));
    QVERIFY(m_screen->click(u"rescanRow"_s));
    QTRY_COMPARE(textOf(u"songCountText"_s), u"42 首"_s);
    QTRY_VERIFY(m_screen->item(u"rescanRow"_s)->isEnabled());

    // Clearing asks first; "取消" keeps everything.
    QVERIFY(m_screen->click(u"clearAllMusicRow"_s));
    QTRY_VERIFY(m_screen->popupOpen(u"clearAllMusicAlert"_s));
    QVERIFY(m_screen->click(u"alertCancelButton"_s));
    QTRY_VERIFY(!m_screen->popupOpen(u"clearAllMusicAlert"_s));
    // Gives a wrongly started clear time to act before the count is checked.
    QTest::qWait(100);
    QCOMPARE(store.importedSongs().size(), qsizetype(42));
    QVERIFY(QFile::exists(single));

    QVERIFY(m_screen->click(u"clearAllMusicRow"_s));
    QTRY_VERIFY(m_screen->popupOpen(u"clearAllMusicAlert"_s));
    QVERIFY(m_screen->click(u"alertConfirmButton"_s));
    QTRY_COMPARE(textOf(u"songCountText"_s), u"0 首"_s);
    QTRY_VERIFY(!m_screen->item(u"clearAllMusicRow"_s)->isEnabled());
    QTRY_COMPARE(textOf(u"storageSizeText"_s), store.getImportedMusicSize());
    // The picked originals lie outside the store and stay.
    QVERIFY(QFile::exists(single));
    // The album's CD2 still holds its 20 links after clearing.
    QCOMPARE(QDir(m_downloads + u"/专辑/CD2"_s).entryList(QDir::Files).size(), 20);
    back();
    // The root row follows the cleared store.
    QTRY_COMPARE(m_screen->item(u"librarySettingsRow"_s)->property("subtitle").toString(), u"0 首"_s);
}

void TestSettingsScreens::clearCacheAsksFirstAndStaysInside()
{
    // The cache with a download and a link to a sibling folder beside it that must survive.
    const QString cache = AppPaths::cachesDirectory();
    // The sibling sits next to the cache folder, under the same parent.
    const QString sibling = QFileInfo(cache).path() + u"/cache-sibling"_s;
    writeSong(cache + u"/WebDAVCache/0011aabb.wav"_s);
    writeSong(sibling + u"/keep.wav"_s);
    QVERIFY(QFile::link(sibling, cache + u"/linkToSibling"_s));
    const qint64 before = CacheFolder::applicationCaches().totalSize();
    QVERIFY(before > 0);
    // Back on the root, the cache is measured again.
    openPage(u"aboutRow"_s, u"关于"_s);
    back();
    QTRY_COMPARE(m_screen->item(u"cacheSizeRow"_s)->property("subtitle").toString(), CacheFolder::formattedSize(before));

    QVERIFY(m_screen->click(u"clearCacheRow"_s));
    QTRY_VERIFY(m_screen->popupOpen(u"clearCacheAlert"_s));
    // The alert's message text.
    QCOMPARE(textOf(u"alertMessage"_s), u"确定要清除所有缓存数据吗？"_s);
    QVERIFY(m_screen->click(u"alertCancelButton"_s));
    QTRY_VERIFY(!m_screen->popupOpen(u"clearCacheAlert"_s));
    QTest::qWait(100);
    QVERIFY(QFile::exists(cache + u"/WebDAVCache/0011aabb.wav"_s));

    QVERIFY(m_screen->click(u"clearCacheRow"_s));
    QTRY_VERIFY(m_screen->popupOpen(u"clearCacheAlert"_s));
    QVERIFY(m_screen->click(u"alertConfirmButton"_s));
    // A cleared cache shows the formatter's text for zero bytes.
    QTRY_COMPARE(m_screen->item(u"cacheSizeRow"_s)->property("subtitle").toString(), CacheFolder::formattedSize(0));
    QVERIFY(QFileInfo(cache).isDir());
    // The cache folder itself stays but is empty, hidden and system entries included.
    QCOMPARE(QDir(cache).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot), QStringList());
    QVERIFY(QFile::exists(sibling + u"/keep.wav"_s));
    // The documents folder, which holds the library, survives the cache clearing.
    QVERIFY(QFile::exists(AppPaths::documentsDirectory()));
}

void TestSettingsScreens::updateCheckSaysItsOutcome_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<QString>("subtitle");

    QTest::addRow("up to date") << 200 << QByteArray(R"({"success":true,"has_update":false})") << u"已是最新版本"_s
                                << u"已是最新版本"_s;
    QTest::addRow("failure") << 503 << QByteArray(R"({"success":false})") << u"检查更新失败"_s << u"检查更新失败"_s;
    QTest::addRow("newer version") << 200
                                   << QByteArray(R"({"success":true,"has_update":true,"latest_version":{"id":"v9","version":"9.0"}})")
                                   << QString() << u"有新版本可用"_s;
}

void TestSettingsScreens::updateCheckSaysItsOutcome()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, outcome);
    // Sets the canned reply for the next check.
    m_backend->respond(u"/updates/check"_s, TestHttpResponse::json(body, status));
    // Counted before the click, so the wait below asserts exactly one new request.
    const qsizetype asked = m_backend->requests(u"/updates/check"_s).size();
    // The user skipped the version before: asking by hand shows it all the same.
    DefaultsStore::shared().setValue(UpdateService::skippedVersionKey, u"9.0"_s);
    QVERIFY(m_screen->click(u"checkUpdateRow"_s));
    QTRY_COMPARE(m_backend->requests(u"/updates/check"_s).size(), asked + 1);
    QTRY_VERIFY(!UpdateService::shared().isLoading());
    QFETCH(QString, subtitle);
    QTRY_COMPARE(m_screen->item(u"checkUpdateRow"_s)->property("subtitle").toString(), subtitle);
    // Newer-version path: the update popup flag is raised, no outcome alert opens, and
    // dismissUpdate clears the popup for what follows.
    if (outcome.isEmpty()) {
        QTRY_VERIFY(UpdateService::shared().showUpdatePopup());
        QTest::qWait(100);
        QVERIFY(!m_screen->popupOpen(u"updateOutcomeAlert"_s));
        UpdateService::shared().dismissUpdate();
        return;
    }
    // Up-to-date and failure paths: an alert carries the outcome text and closes on confirm.
    QTRY_VERIFY(m_screen->popupOpen(u"updateOutcomeAlert"_s));
    QCOMPARE(textOf(u"alertMessage"_s), outcome);
    QVERIFY(m_screen->click(u"alertConfirmButton"_s));
    QTRY_VERIFY(!m_screen->popupOpen(u"updateOutcomeAlert"_s));
}

void TestSettingsScreens::aboutShowsTheVersion()
{
    openPage(u"aboutRow"_s, u"关于"_s);
    QCOMPARE(textOf(u"aboutProductName"_s), u"Aurelo Lyrabox"_s);
    QCOMPARE(textOf(u"aboutVersionLine"_s), u"版本 "_s + AppVersionText::current());
    QCOMPARE(textOf(u"aboutDedication"_s), u"献给 每一位爱音乐的人"_s);
    QCOMPARE(textOf(u"aboutDeveloper"_s), u"Lyrabox 团队"_s);
    // No contact address configured: its row is hidden; nothing opens the donation sheet.
    QCOMPARE(m_screen->shown(u"aboutContactRow"_s), !QStringLiteral(LYRABOX_CONTACT_EMAIL).isEmpty());
    // Opening the about page must not also open the sheet.
    QVERIFY(!m_screen->popupOpen(u"settingsSheet"_s));
    back();
}

void TestSettingsScreens::rowsOpenTheOtherAreasScreens_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("title"); // how the pushed screen's bar title starts
    QTest::addRow("appearance") << u"themeSettingsRow"_s << u"外观与主题"_s;
    QTest::addRow("now-playing look") << u"nowPlayingSettingsRow"_s << u"播放界面"_s;
    QTest::addRow("announcements") << u"announcementHistoryRow"_s << u"公告历史"_s;
    QTest::addRow("versions") << u"updateHistoryRow"_s << u"版本历史"_s;
}

// Each row pushes one page whose title starts as given, and back pops it.
void TestSettingsScreens::rowsOpenTheOtherAreasScreens()
{
    QFETCH(QString, row);
    QFETCH(QString, title);
    openPage(row, title);
    back();
}

void TestSettingsScreens::apiServerOpensInASheet()
{
    QVERIFY(m_screen->click(u"apiSettingsRow"_s));
    QTRY_VERIFY(m_screen->popupOpen(u"settingsSheet"_s));
    // The sheet holds the API address field.
    QTRY_VERIFY(m_screen->shown(u"apiURLField"_s));
    // This sheet closes with its own done button, not sheetDoneButton.
    QVERIFY(m_screen->click(u"apiSettingsDoneButton"_s));
    QTRY_VERIFY(!m_screen->popupOpen(u"settingsSheet"_s));
}

// A theme card rebuilds the whole window in the new look; the user stays on the page of cards.
void TestSettingsScreens::themeSwitchKeepsTheSettingsPage()
{
    openPage(u"themeSettingsRow"_s, u"外观与主题"_s);
    // Cycles through three themes and ends on Classic.
    for (const ThemeType::Value type : {ThemeType::Neumorphism, ThemeType::KawaiiPink, ThemeType::Classic}) {
        // The item pointer is kept so that a different pointer later proves the window was
        // rebuilt.
        const QQuickItem *before = m_screen->item(u"contentView"_s);
        QVERIFY(m_screen->click(u"themeCard_"_s + ThemeType::rawValue(type)));
        QTRY_COMPARE(ThemeManager::shared().currentThemeType(), type);
        QTRY_VERIFY(m_screen->item(u"contentView"_s) != before);
        QTRY_VERIFY(m_screen->shown(u"settingsPage"_s));
        QVERIFY(!m_screen->shown(u"libraryPage"_s));
        // The rebuilt stack is at depth 2 again, with the theme page on top.
        QTRY_COMPARE(m_screen->item(u"settingsStack"_s)->property("depth").toInt(), 2);
        // The classic card being visible shows the page of cards came back.
        QTRY_VERIFY(m_screen->shown(u"themeCard_classic"_s));
    }
    back();
}

// The settings tab's button, tapped while a page is open on it, goes back to the root.
void TestSettingsScreens::tappingTheShownTabGoesBackToItsRoot()
{
    openPage(u"aboutRow"_s, u"关于"_s);
    // Tapping the shown tab's button pops to the root without a back click.
    QVERIFY(m_screen->click(u"settingsTabButton"_s));
    QTRY_COMPARE(m_screen->item(u"settingsStack"_s)->property("depth").toInt(), 1);
    QTRY_VERIFY(m_screen->shown(u"themeSettingsRow"_s));
}

void TestSettingsScreens::screensInEveryTheme_data()
{
    // Adds one data row per theme in the theme column fetched below.
    ThemeRows::add();
}

void TestSettingsScreens::screensInEveryTheme()
{
    QFETCH(ThemeType::Value, theme);
    // Screenshot names join this prefix with a screen suffix, such as "-root".
    const QString name = ThemeType::rawValue(theme) + u"-settings"_s;
    ThemeManager::shared().setCurrentThemeType(theme);
    // Gives the theme switch a moment before the tab button is clicked.
    QTest::qWait(100);
    openSettings();
    // Only the KawaiiPink theme shows the sticker row.
    const bool cartoon = theme == ThemeType::KawaiiPink;
    QTRY_COMPARE(m_screen->shown(u"settingsStickerRow"_s), cartoon);
    QVERIFY(m_screen->screenshot(name + u"-root"_s));
    // Each tuple is a row to click, the expected title prefix and the screenshot suffix; each page
    // is captured and popped.
    for (const auto &[row, title, screen] : {std::tuple{u"playbackSettingsRow"_s, u"播放设置"_s, u"playback"_s},
                                             std::tuple{u"librarySettingsRow"_s, u"资料库管理"_s, u"library"_s},
                                             std::tuple{u"aboutRow"_s, u"关于"_s, u"about"_s}}) {
        openPage(row, title);
        QVERIFY(m_screen->screenshot(name + u"-"_s + screen));
        back();
    }
    // Every row stays clickable over the cartoon decorations.
    QVERIFY(m_screen->click(u"equalizerRow"_s));
    QTRY_VERIFY(m_screen->popupOpen(u"settingsSheet"_s));
    QVERIFY(m_screen->screenshot(name + u"-equalizer"_s));
    QVERIFY(m_screen->click(u"sheetDoneButton"_s));
    QTRY_VERIFY(!m_screen->popupOpen(u"settingsSheet"_s));
}

// Supplies main(), which creates the application object QtTest needs and runs the slots.
QTEST_MAIN(TestSettingsScreens)
#include "tst_settingsscreens.moc"
