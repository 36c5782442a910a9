#include "support/BackendHome.h"
#include "support/SilentWav.h"
#include "support/TestBackend.h"
#include "support/TestHome.h"

#include "platform/AppPaths.h"
#include "platform/CacheFolder.h"
#include "platform/DefaultsStore.h"
#include "services/backend/BackendAddress.h"
#include "services/backend/BackendClient.h"
#include "services/backend/UpdateService.h"
#include "services/equalizer/EqualizerService.h"
#include "services/import/LocalMusicImportService.h"
#include "services/online/APIConfigService.h"
#include "viewmodels/settings/AboutViewModel.h"
#include "viewmodels/settings/AppVersionText.h"
#include "viewmodels/settings/LibrarySettingsViewModel.h"
#include "viewmodels/settings/PlaybackSettingsViewModel.h"
#include "viewmodels/settings/SettingsViewModel.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QThreadPool>

#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// The logic of the settings screens: the guarded caches folder (what it refuses, that emptying it
// never reaches through a link to what lies outside), the version text, the quality choice, the
// root screen's status texts, and the outcome of a manual update check against the test backend.
class TestSettingsViewModels : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void cacheFolderRefusals_data();
    void cacheFolderRefusals();
    void clearingStaysInsideTheCacheFolder();
    void settingsClearsTheCacheOffTheMainThread();
    void refusedCacheIsLeftAlone();

    void versionText_data();
    void versionText();
    void qualityChoice_data();
    void qualityChoice();
    void donatePictureAddress_data();
    void donatePictureAddress();

    void libraryImportsPickedFiles();
    void statusTexts();
    void cloudTabSwitch();
    void updateCheckOutcome_data();
    void updateCheckOutcome();

private:
    std::unique_ptr<SettingsViewModel> settings(const CacheFolder &caches);
    QString writeFile(const QString &path, qint64 bytes);

    TestCertificateAuthority m_authority;
    QNetworkAccessManager m_network;
    std::unique_ptr<BackendHome> m_site;
    std::unique_ptr<LocalMusicImportService> m_store;
    std::unique_ptr<EqualizerService> m_equalizer;
    std::unique_ptr<APIConfigService> m_api;
    std::unique_ptr<UpdateService> m_updates;
};

void TestSettingsViewModels::initTestCase()
{
    QVERIFY2(m_authority.isValid(), "the openssl tool could not make a test authority");
    m_authority.trustInThisProcess();
}

void TestSettingsViewModels::init()
{
    m_site = std::make_unique<BackendHome>(m_authority, m_network);
    QVERIFY(m_site->started);
    m_store = std::make_unique<LocalMusicImportService>(AppPaths::documentsDirectory(),
                                                        AppPaths::applicationSupportDirectory());
    m_equalizer = std::make_unique<EqualizerService>(*m_site->defaults);
    m_api = std::make_unique<APIConfigService>(*m_site->defaults);
    m_updates = std::make_unique<UpdateService>(UpdateService::Dependencies{m_site->defaults.get(), m_site->client.get(), {}});
}

void TestSettingsViewModels::cleanup()
{
    QThreadPool::globalInstance()->waitForDone();
    m_updates.reset();
    m_api.reset();
    m_equalizer.reset();
    m_store.reset();
    m_site.reset();
}

std::unique_ptr<SettingsViewModel> TestSettingsViewModels::settings(const CacheFolder &caches)
{
    return std::make_unique<SettingsViewModel>(
        SettingsViewModel::Services{*m_site->defaults, *m_store, *m_equalizer, *m_api, *m_updates, caches});
}

QString TestSettingsViewModels::writeFile(const QString &path, qint64 bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(QByteArray(bytes, 'x'));
    return path;
}

void TestSettingsViewModels::cacheFolderRefusals_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("refused");

    const QString home = QDir::homePath();
    QTest::addRow("empty") << QString() << true;
    QTest::addRow("relative") << u"cache/Lyrabox"_s << true;
    QTest::addRow("root") << u"/"_s << true;
    QTest::addRow("home") << home << true;
    QTest::addRow("home with a trailing slash") << home + u"/"_s << true;
    QTest::addRow("shared cache root") << u"/tmp/shared-cache"_s << true;
    QTest::addRow("another folder name") << u"/tmp/shared-cache/Other"_s << true;
    QTest::addRow("name only as a prefix") << u"/tmp/shared-cache/Lyrabox2"_s << true;
    QTest::addRow("own folder") << u"/tmp/shared-cache/Lyrabox"_s << false;
    QTest::addRow("own folder, unclean path") << u"/tmp/shared-cache/./x/../Lyrabox/"_s << false;
}

void TestSettingsViewModels::cacheFolderRefusals()
{
    QFETCH(QString, path);
    const CacheFolder folder(path, {u"Lyrabox"_s, {u"/tmp/shared-cache"_s}});
    QTEST(folder.refusal().has_value(), "refused");
}

void TestSettingsViewModels::clearingStaysInsideTheCacheFolder()
{
    // The cache beside a sibling folder of the same parent, and links from the cache to the
    // sibling, to one of its files and to the parent itself.
    const QString parent = m_site->home.filePath(u"xdg-cache"_s);
    const QString cache = parent + u"/Lyrabox"_s;
    const QString sibling = parent + u"/Lyrabox-other"_s;
    const QString precious = writeFile(sibling + u"/keep.bin"_s, 4096);
    writeFile(cache + u"/WebDAVCache/0123abcd.mp3"_s, 1000);
    writeFile(cache + u"/covers/a/b/c.jpg"_s, 200);
    writeFile(cache + u"/.hidden"_s, 30);
    QVERIFY(QFile::link(sibling, cache + u"/linkedFolder"_s));
    QVERIFY(QFile::link(precious, cache + u"/covers/linkedFile"_s));
    QVERIFY(QFile::link(parent, cache + u"/up"_s));

    const CacheFolder folder(cache, {u"Lyrabox"_s, {parent}});
    QCOMPARE(folder.refusal(), std::nullopt);
    QCOMPARE(folder.totalSize(), qint64(1230));

    QVERIFY(folder.clearContents());
    QVERIFY(QFileInfo(cache).isDir());
    QCOMPARE(QDir(cache).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot), QStringList());
    QCOMPARE(QFileInfo(precious).size(), qint64(4096));
    QVERIFY(QFileInfo(sibling).isDir());
    QCOMPARE(folder.totalSize(), qint64(0));

    // A cache folder that is itself a link is never followed.
    const QString linkedCache = m_site->home.filePath(u"elsewhere/Lyrabox"_s);
    QDir().mkpath(QFileInfo(linkedCache).path());
    QVERIFY(QFile::link(sibling, linkedCache));
    const CacheFolder linked(linkedCache, {u"Lyrabox"_s, {}});
    QVERIFY(linked.refusal().has_value());
    QVERIFY(!linked.clearContents());
    QCOMPARE(linked.totalSize(), qint64(0));
    QVERIFY(QFile::exists(precious));
}

void TestSettingsViewModels::settingsClearsTheCacheOffTheMainThread()
{
    const QString cache = AppPaths::cachesDirectory();
    writeFile(cache + u"/WebDAVCache/song.flac"_s, 2'000'000);
    const auto model = settings(CacheFolder(cache, {AppPaths::cachesFolderName(), {}}));
    QTRY_COMPARE(model->cacheSizeText(), CacheFolder::formattedSize(2'000'000));
    QVERIFY(!model->isCacheBusy());

    QSignalSpy sizes(model.get(), &SettingsViewModel::cacheSizeTextChanged);
    model->clearCache();
    QVERIFY(model->isCacheBusy());
    QTRY_COMPARE(model->cacheSizeText(), CacheFolder::formattedSize(0));
    QVERIFY(!model->isCacheBusy());
    QCOMPARE(sizes.count(), 1);
    QVERIFY(QFileInfo(cache).isDir());
    QVERIFY(!QFile::exists(cache + u"/WebDAVCache"_s));
}

void TestSettingsViewModels::refusedCacheIsLeftAlone()
{
    // A misconfigured location (the home folder itself) must never be emptied.
    const QString kept = writeFile(m_site->home.filePath(u"keep.txt"_s), 10);
    const auto model = settings(CacheFolder(m_site->home.path(), {u"Lyrabox"_s, {}}));
    QSignalSpy refused(model.get(), &SettingsViewModel::cacheClearRefused);
    QTest::ignoreMessage(QtWarningMsg, "无法清除缓存：缓存文件夹不是本应用自己的文件夹");
    model->clearCache();
    QCOMPARE(refused.count(), 1);
    QCOMPARE(refused.constFirst().constFirst().toString(), u"无法清除缓存：缓存文件夹不是本应用自己的文件夹"_s);
    QThreadPool::globalInstance()->waitForDone();
    QVERIFY(QFile::exists(kept));
    QVERIFY(QFile::exists(AppPaths::documentsDirectory()));
}

void TestSettingsViewModels::versionText_data()
{
    QTest::addColumn<QString>("shortVersion");
    QTest::addColumn<QString>("build");
    QTest::addColumn<QString>("text");

    QTest::addRow("both") << u"1.2"_s << u"34"_s << u"1.2 (34)"_s;
    QTest::addRow("three pieces") << u"2.3.1"_s << u"45"_s << u"2.3.1 (45)"_s;
    QTest::addRow("no short version") << QString() << u"7"_s << u"1.0 (7)"_s;
    QTest::addRow("no build") << u"2.3"_s << QString() << u"2.3 (1)"_s;
    QTest::addRow("neither") << QString() << QString() << u"1.0 (1)"_s;
    QTest::addRow("blank") << u" "_s << u" "_s << u"1.0 (1)"_s;
}

void TestSettingsViewModels::versionText()
{
    QFETCH(QString, shortVersion);
    QFETCH(QString, build);
    QTEST(AppVersionText::text(shortVersion, build), "text");
}

void TestSettingsViewModels::qualityChoice_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("selected");

    QTest::addRow("absent") << QVariant() << 1;
    QTest::addRow("standard") << QVariant(u"128k"_s) << 0;
    QTest::addRow("high") << QVariant(u"320k"_s) << 1;
    QTest::addRow("lossless") << QVariant(u"flac"_s) << 2;
    QTest::addRow("none of the options") << QVariant(u"192k"_s) << -1;
    QTest::addRow("letter case differs") << QVariant(u"FLAC"_s) << -1;
}

void TestSettingsViewModels::qualityChoice()
{
    QFETCH(QVariant, stored);
    m_site->defaults->setValue(PlaybackSettingsViewModel::audioQualityKey, stored);
    PlaybackSettingsViewModel playback(*m_site->defaults);
    QTEST(playback.selectedIndex(), "selected");
    QCOMPARE(playback.optionLabels(), (QStringList{u"标准 (128kbps)"_s, u"高品质 (320kbps)"_s, u"无损"_s}));

    QSignalSpy changes(&playback, &PlaybackSettingsViewModel::selectedIndexChanged);
    playback.choose(2);
    QCOMPARE(m_site->defaults->stringValue(u"audioQuality"_s), u"flac"_s);
    QCOMPARE(playback.selectedIndex(), 2);
    QCOMPARE(changes.count(), 1);
    playback.choose(0);
    QCOMPARE(m_site->defaults->stringValue(u"audioQuality"_s), u"128k"_s);
    // Outside the list nothing is written.
    playback.choose(3);
    playback.choose(-1);
    QCOMPARE(m_site->defaults->stringValue(u"audioQuality"_s), u"128k"_s);
    QCOMPARE(changes.count(), 2);
    // Written elsewhere (another window, a restart's value) shows too.
    m_site->defaults->setValue(u"audioQuality"_s, u"320k"_s);
    QCOMPARE(playback.selectedIndex(), 1);
}

void TestSettingsViewModels::donatePictureAddress_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QUrl>("address");

    QTest::addRow("none") << QVariant() << QUrl();
    QTest::addRow("https") << QVariant(u"https://img.example.org/qr.jpg"_s) << QUrl(u"https://img.example.org/qr.jpg"_s);
    QTest::addRow("http") << QVariant(u"http://img.example.org/qr.jpg"_s) << QUrl(u"http://img.example.org/qr.jpg"_s);
    QTest::addRow("local file") << QVariant(u"file:///etc/passwd"_s) << QUrl();
    QTest::addRow("no host") << QVariant(u"https:///qr.jpg"_s) << QUrl();
    QTest::addRow("other scheme") << QVariant(u"ftp://img.example.org/qr.jpg"_s) << QUrl();
}

void TestSettingsViewModels::donatePictureAddress()
{
    QFETCH(QVariant, stored);
    m_site->defaults->setValue(AboutViewModel::donateImageKey, stored);
    QTEST(AboutViewModel(*m_site->defaults).donateImageAddress(), "address");
}

void TestSettingsViewModels::libraryImportsPickedFiles()
{
    LibrarySettingsViewModel library(*m_store);
    QCOMPARE(library.songCountText(), u"0 首"_s);
    QVERIFY(!library.hasSongs());
    QVERIFY(library.canRescan());
    QTRY_COMPARE(library.sizeText(), m_store->getImportedMusicSize());

    // A cancelled folder pick starts nothing.
    library.importFolder(QUrl());
    QVERIFY(!m_store->isImporting());

    QList<QUrl> picked;
    for (const QString &name : {u"下载/第一首.wav"_s, u"下载/第 二 首.wav"_s}) {
        const QString path = m_site->home.filePath(name);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(silentWav(1));
        picked.append(QUrl::fromLocalFile(path));
    }
    QTest::ignoreMessage(QtInfoMsg, "📁 选择了 2 个文件");
    for (const QUrl &file : picked)
        QTest::ignoreMessage(QtInfoMsg, qPrintable(u"  - "_s + file.toLocalFile()));
    QTest::ignoreMessage(QtInfoMsg, "📥 成功导入 2 首歌曲");
    QSignalSpy store(&library, &LibrarySettingsViewModel::storeChanged);
    library.importFiles(picked);
    QVERIFY(library.isImporting());
    QVERIFY(!library.canRescan());
    QTRY_VERIFY(!library.isImporting());
    QCOMPARE(library.songCountText(), u"2 首"_s);
    QVERIFY(library.hasSongs());
    QVERIFY(store.count() > 0);
    QCOMPARE(library.progressText(), u"导入完成: 2 首"_s);
    QTRY_COMPARE(library.sizeText(), m_store->getImportedMusicSize());
    QVERIFY(library.sizeText() != CacheFolder::formattedSize(0));

    library.clearAllImportedMusic();
    QTRY_COMPARE(library.songCountText(), u"0 首"_s);
    QTRY_COMPARE(library.sizeText(), m_store->getImportedMusicSize());
    // The picked originals are not the store's.
    for (const QUrl &file : picked)
        QVERIFY(QFile::exists(file.toLocalFile()));
}

void TestSettingsViewModels::statusTexts()
{
    const auto model = settings(CacheFolder::applicationCaches());
    QSignalSpy subtitles(model.get(), &SettingsViewModel::subtitlesChanged);

    QCOMPARE(model->equalizerSubtitle(), u"已关闭"_s);
    m_equalizer->setIsEnabled(true);
    m_equalizer->setCurrentPreset(EqualizerService::EqualizerPreset::flat);
    QCOMPARE(model->equalizerSubtitle(), u"平坦"_s);
    m_equalizer->setCurrentPreset(EqualizerService::EqualizerPreset::custom);
    QCOMPARE(model->equalizerSubtitle(), u"自定义"_s);
    m_equalizer->setIsEnabled(false);
    QCOMPARE(model->equalizerSubtitle(), u"已关闭"_s);

    QCOMPARE(model->apiSubtitle(), u"默认"_s);
    for (const QString &other : {APIConfigService::defaultBaseURL() + u"/"_s, APIConfigService::defaultBaseURL().toUpper()}) {
        m_api->setBaseURL(other);
        QCOMPARE(model->apiSubtitle(), u"自定义"_s);
    }
    m_api->setBaseURL(APIConfigService::defaultBaseURL());
    QCOMPARE(model->apiSubtitle(), u"默认"_s);
    QVERIFY(subtitles.count() >= 7);

    QCOMPARE(model->librarySubtitle(), u"0 首"_s);
    const int before = int(subtitles.count());
    QFile song(QDir(AppPaths::documentsDirectory()).filePath(u"新歌.wav"_s));
    QVERIFY(song.open(QIODevice::WriteOnly));
    song.write(silentWav(1));
    song.close();
    m_store->rescan();
    QTRY_COMPARE(model->librarySubtitle(), u"1 首"_s);
    QVERIFY(subtitles.count() > before);

    QCOMPARE(model->versionText(), AppVersionText::current());
}

void TestSettingsViewModels::cloudTabSwitch()
{
    const auto model = settings(CacheFolder::applicationCaches());
    QVERIFY(model->showWebDAVTab());
    QSignalSpy changes(model.get(), &SettingsViewModel::showWebDAVTabChanged);
    model->setShowWebDAVTab(false);
    QCOMPARE(changes.count(), 1);
    QVERIFY(!model->showWebDAVTab());
    // Kept across a restart.
    QCOMPARE(m_site->home.openDefaults()->boolValue(u"showWebDAVTab"_s), false);
    model->setShowWebDAVTab(true);
    QCOMPARE(m_site->home.openDefaults()->boolValue(u"showWebDAVTab"_s), true);
    QCOMPARE(changes.count(), 2);
}

void TestSettingsViewModels::updateCheckOutcome_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<QString>("subtitle");
    QTest::addColumn<bool>("popup");

    QTest::addRow("up to date") << 200 << QByteArray(R"({"success":true,"has_update":false})") << u"已是最新版本"_s
                                << u"已是最新版本"_s << false;
    QTest::addRow("newer version") << 200
                                   << QByteArray(R"({"success":true,"has_update":true,"latest_version":{"id":"v9","version":"9.0"}})")
                                   << QString() << u"有新版本可用"_s << true;
    QTest::addRow("malformed answer") << 200 << QByteArray(R"({"success":true})")
                                      << u"检查更新失败: 服务器返回的数据格式不正确"_s << u"检查更新失败"_s << false;
    // The service names no failure for an error status: it still may not read as up to date.
    QTest::addRow("error status") << 500 << QByteArray(R"({"success":false})") << u"检查更新失败"_s
                                  << u"检查更新失败"_s << false;
}

void TestSettingsViewModels::updateCheckOutcome()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    m_site->backend.respond(u"/updates/check"_s, TestHttpResponse::json(body, status));
    const auto model = settings(CacheFolder::applicationCaches());
    QSignalSpy finished(model.get(), &SettingsViewModel::updateCheckFinished);
    model->checkForUpdates();
    QVERIFY(model->isCheckingForUpdates());
    QCOMPARE(model->updateSubtitle(), u"正在检查..."_s);
    QTRY_COMPARE(finished.count(), 1);
    QTEST(model->updateOutcome(), "outcome");
    QTEST(model->updateSubtitle(), "subtitle");
    QTEST(m_updates->showUpdatePopup(), "popup");
    QCOMPARE(m_site->backend.requests(u"/updates/check"_s).size(), 1);
}

QTEST_MAIN(TestSettingsViewModels)
#include "tst_settingsviewmodels.moc"
