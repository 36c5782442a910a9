#include "models/NavidromeConfig.h"
#include "models/WebDAVConfig.h"
#include "models/WebDAVPreset.h"
#include "platform/DefaultsStore.h"
#include "services/navidrome/NavidromeService.h"
#include "services/webdav/WebDAVService.h"
#include "support/TestHome.h"
#include "support/TestHttpServer.h"
#include "viewmodels/cloud/NavidromeConfigForm.h"
#include "viewmodels/cloud/WebDAVConfigForm.h"

#include <QHash>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Passwords in memory; a store that refuses saves stands for a locked keychain.
struct MemoryKeychain
{
    QHash<QString, QString> items;
    bool refuseSaves = false;

    bool save(const QString &password, const QString &key)
    {
        if (refuseSaves)
            return false;
        items.insert(key, password);
        return true;
    }
    std::optional<QString> get(const QString &key) const
    {
        return items.contains(key) ? std::optional<QString>(items.value(key)) : std::nullopt;
    }
    bool remove(const QString &key) { return items.remove(key) > 0; }
};

const QByteArray kListing = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<D:multistatus xmlns:D=\"DAV:\">"
                            "<D:response><D:href>/dav/</D:href><D:propstat><D:prop><D:resourcetype><D:collection/>"
                            "</D:resourcetype></D:prop></D:propstat></D:response></D:multistatus>";

} // namespace

// The two server forms: when they make a server that may be tested and saved, what they hand to
// their service, and how a test, a keychain failure and a plain-http address end.
class TestCloudForms : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void newWebDAVFormStartsEmptyOnHttps();
    void webDAVValidity_data();
    void webDAVValidity();
    void portText_data();
    void portText();
    void navidromeValidity_data();
    void navidromeValidity();
    void savedWebDAVRecordIsTrimmedAndKeepsThePassword();
    void editingKeepsIdAndSyncDateAndReadsThePassword();
    void presetsFillAddressFieldsOnly();
    void plainHttpAsksOnceBeforeSaving();
    void refusedPasswordKeepsTheFormOpen();
    void webDAVTestReportsTheServersAnswer_data();
    void webDAVTestReportsTheServersAnswer();
    void navidromeFormSavesAndRefusesLikeItsService();

private:
    WebDAVConfigForm *webDAVForm();
    NavidromeConfigForm *navidromeForm();
    static void fill(ServerForm &form, const QString &address);

    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<DefaultsStore> m_defaults;
    QNetworkAccessManager m_network;
    MemoryKeychain m_keychain;
    std::unique_ptr<WebDAVService> m_webDAV;
    std::unique_ptr<NavidromeService> m_navidrome;
    std::unique_ptr<QObject> m_forms;
};

void TestCloudForms::init()
{
    m_home = std::make_unique<TestHome>();
    m_defaults = m_home->openDefaults();
    m_keychain = MemoryKeychain();
    MemoryKeychain *keychain = &m_keychain;
    m_webDAV = std::make_unique<WebDAVService>(WebDAVService::Dependencies{
        m_defaults.get(),
        WebDAVService::Keychain{[keychain](const QString &p, const QString &k) { return keychain->save(p, k); },
                                [keychain](const QString &k) { return keychain->get(k); },
                                [keychain](const QString &k) { return keychain->remove(k); }}});
    NavidromeService::Dependencies navidrome;
    navidrome.defaults = m_defaults.get();
    navidrome.network = &m_network;
    navidrome.passwords = {[keychain](const QString &p, const QString &k) { return keychain->save(p, k); },
                           [keychain](const QString &k) { return keychain->get(k); },
                           [keychain](const QString &k) { return keychain->remove(k); }};
    m_navidrome = std::make_unique<NavidromeService>(navidrome);
    m_forms = std::make_unique<QObject>();
}

void TestCloudForms::cleanup()
{
    m_forms.reset();
    m_navidrome.reset();
    m_webDAV.reset();
    m_defaults.reset();
    m_home.reset();
}

WebDAVConfigForm *TestCloudForms::webDAVForm()
{
    MemoryKeychain *keychain = &m_keychain;
    return new WebDAVConfigForm(*m_webDAV, [keychain](const QString &key) { return keychain->get(key); },
                                m_forms.get());
}

NavidromeConfigForm *TestCloudForms::navidromeForm()
{
    MemoryKeychain *keychain = &m_keychain;
    return new NavidromeConfigForm(*m_navidrome, [keychain](const QString &key) { return keychain->get(key); },
                                   m_forms.get());
}

void TestCloudForms::fill(ServerForm &form, const QString &address)
{
    form.setName(u"家里"_s);
    form.setServerURL(address);
    form.setUsername(u"用户"_s);
    form.setPassword(u"pw"_s);
}

void TestCloudForms::newWebDAVFormStartsEmptyOnHttps()
{
    WebDAVConfigForm *form = webDAVForm();
    QVERIFY(!form->isEditing());
    QCOMPARE(form->serverURL(), u"https://"_s);
    QCOMPARE(form->basePath(), u"/"_s);
    QVERIFY(form->name().isEmpty() && form->port().isEmpty() && form->username().isEmpty());
    QVERIFY(form->password().isEmpty());
    QVERIFY(form->isEnabled());
    QVERIFY(!form->isFormValid());
    QCOMPARE(form->testResult(), ServerForm::TestResult::None);
    QCOMPARE(navidromeForm()->serverURL(), u"https://"_s);
    QCOMPARE(navidromeForm()->apiBasePath(), u"/rest"_s);
}

void TestCloudForms::webDAVValidity_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("username");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("port");
    QTest::addColumn<bool>("valid");
    QTest::addRow("default address") << u"家"_s << u"https://"_s << u"u"_s << u"p"_s << QString() << true;
    QTest::addRow("spaces after the address") << u"家"_s << u"https://nas.lan  "_s << u"u"_s << u"p"_s << QString() << true;
    QTest::addRow("space before the scheme") << u"家"_s << u" https://nas.lan"_s << u"u"_s << u"p"_s << QString() << false;
    QTest::addRow("capital scheme") << u"家"_s << u"HTTPS://nas.lan"_s << u"u"_s << u"p"_s << QString() << false;
    QTest::addRow("name of spaces and tabs") << u" \t "_s << u"https://nas.lan"_s << u"u"_s << u"p"_s << QString() << false;
    QTest::addRow("user of spaces") << u"家"_s << u"https://nas.lan"_s << u"  "_s << u"p"_s << QString() << false;
    QTest::addRow("password of spaces counts") << u"家"_s << u"https://nas.lan"_s << u"u"_s << u"   "_s << QString() << true;
    QTest::addRow("no password") << u"家"_s << u"https://nas.lan"_s << u"u"_s << QString() << QString() << false;
    QTest::addRow("user in the address") << u"家"_s << u"https://me@nas.lan"_s << u"u"_s << u"p"_s << QString() << false;
    QTest::addRow("password in the address") << u"家"_s << u"https://me:secret@nas.lan/dav"_s << u"u"_s << u"p"_s
                                             << QString() << false;
    QTest::addRow("port in range") << u"家"_s << u"https://nas.lan"_s << u"u"_s << u"p"_s << u"5006"_s << true;
    QTest::addRow("port out of range") << u"家"_s << u"https://nas.lan"_s << u"u"_s << u"p"_s << u"70000"_s << false;
    QTest::addRow("port with a letter") << u"家"_s << u"https://nas.lan"_s << u"u"_s << u"p"_s << u"50a"_s << false;
}

void TestCloudForms::webDAVValidity()
{
    QFETCH(QString, name);
    QFETCH(QString, address);
    QFETCH(QString, username);
    QFETCH(QString, password);
    QFETCH(QString, port);
    QFETCH(bool, valid);

    WebDAVConfigForm *form = webDAVForm();
    QSignalSpy validity(form, &ServerForm::validityChanged);
    form->setName(name);
    form->setServerURL(address);
    form->setUsername(username);
    form->setPassword(password);
    form->setPort(port);
    QCOMPARE(validity.count(), 5);
    QCOMPARE(form->isFormValid(), valid);
    QCOMPARE(form->addressProblem().isEmpty(), !address.contains(u'@'));

    // An invalid form neither tests nor saves.
    form->testConnection();
    form->save();
    QCOMPARE(form->isTesting(), valid);
    QCOMPARE(m_webDAV->configs().size(), valid ? 1 : 0);
}

void TestCloudForms::portText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<int>>("port");
    QTest::addColumn<bool>("valid");
    QTest::addRow("empty") << QString() << std::optional<int>() << true;
    QTest::addRow("5005") << u"5005"_s << std::optional<int>(5005) << true;
    QTest::addRow("1") << u"1"_s << std::optional<int>(1) << true;
    QTest::addRow("65535") << u"65535"_s << std::optional<int>(65535) << true;
    QTest::addRow("0") << u"0"_s << std::optional<int>() << false;
    QTest::addRow("65536") << u"65536"_s << std::optional<int>() << false;
    QTest::addRow("sign") << u"+80"_s << std::optional<int>() << false;
    QTest::addRow("space") << u"80 "_s << std::optional<int>() << false;
    QTest::addRow("full-width digits") << u"８０"_s << std::optional<int>() << false;
    QTest::addRow("overflowing digits") << u"99999999999999999999"_s << std::optional<int>() << false;
}

void TestCloudForms::portText()
{
    QFETCH(QString, text);
    QFETCH(std::optional<int>, port);
    QFETCH(bool, valid);
    QCOMPARE(WebDAVConfigForm::portNumber(text), port);
    WebDAVConfigForm *form = webDAVForm();
    form->setPort(text);
    QCOMPARE(form->portIsValid(), valid);
}

void TestCloudForms::navidromeValidity_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("valid");
    QTest::addRow("default https") << u"https://"_s << true;
    QTest::addRow("plain http") << u"http://music.lan"_s << true;
    QTest::addRow("spaces around") << u"  https://music.lan  "_s << true;
    QTest::addRow("capital scheme") << u"HTTP://music.lan"_s << false;
    QTest::addRow("no scheme") << u"music.lan"_s << false;
    QTest::addRow("user in the address") << u"https://admin:pw@music.lan"_s << false;
}

void TestCloudForms::navidromeValidity()
{
    QFETCH(QString, address);
    QFETCH(bool, valid);
    NavidromeConfigForm *form = navidromeForm();
    fill(*form, address);
    QCOMPARE(form->isFormValid(), valid);
    form->setPassword(QString());
    QVERIFY(!form->isFormValid());
}

void TestCloudForms::savedWebDAVRecordIsTrimmedAndKeepsThePassword()
{
    WebDAVConfigForm *form = webDAVForm();
    QSignalSpy finished(form, &ServerForm::finished);
    form->setName(u"\t家里 "_s);
    form->setServerURL(u"https://nas.lan  "_s);
    form->setUsername(u" 用户 "_s);
    form->setPassword(u"  pw "_s);
    form->setPort(u"5006"_s);
    form->setBasePath(QString());
    QTest::ignoreMessage(QtInfoMsg, "✓ WebDAV: 保存配置 - 家里");
    form->save();

    QCOMPARE(finished.count(), 1);
    QCOMPARE(form->saveError(), QString());
    QCOMPARE(m_webDAV->configs().size(), 1);
    const WebDAVConfig saved = m_webDAV->configs().first();
    QCOMPARE(saved.name(), u"家里"_s);
    QCOMPARE(saved.serverURL(), u"https://nas.lan"_s);
    QCOMPARE(saved.username(), u"用户"_s);
    QCOMPARE(saved.port(), std::optional<int>(5006));
    QCOMPARE(saved.basePath(), QString());
    QVERIFY(saved.isEnabled());
    QVERIFY(!saved.lastSyncDate());
    QCOMPARE(m_keychain.items.value(saved.passwordKeychainKey()), u"  pw "_s);
}

void TestCloudForms::editingKeepsIdAndSyncDateAndReadsThePassword()
{
    const QDateTime synced(QDate(2025, 3, 1), QTime(8, 0), Qt::UTC);
    WebDAVConfig stored(QUuid::createUuid(), u"旧"_s, u"https://old.lan"_s, 5005, u"me"_s, u"/music"_s, true, synced);
    QTest::ignoreMessage(QtInfoMsg, "✓ WebDAV: 保存配置 - 旧");
    QVERIFY(!m_webDAV->saveConfig(stored, u"secret"_s));

    WebDAVConfigForm *form = webDAVForm();
    QVERIFY(!form->edit(QUuid::createUuid().toString()));
    QVERIFY(!form->isEditing());
    QVERIFY(form->edit(stored.idText()));
    QVERIFY(form->isEditing());
    QCOMPARE(form->port(), u"5005"_s);
    QCOMPARE(form->basePath(), u"/music"_s);
    QCOMPARE(form->password(), u"secret"_s);
    form->setName(u"新"_s);
    form->setIsEnabled(false);
    QTest::ignoreMessage(QtInfoMsg, "✓ WebDAV: 保存配置 - 新");
    form->save();

    QCOMPARE(m_webDAV->configs().size(), 1);
    const WebDAVConfig saved = m_webDAV->configs().first();
    QCOMPARE(saved.id(), stored.id());
    QCOMPARE(saved.name(), u"新"_s);
    QCOMPARE(saved.lastSyncDate(), std::optional<QDateTime>(synced));
    QVERIFY(!saved.isEnabled());

    // A server whose password is gone opens with an empty password: the form stays invalid.
    m_keychain.items.clear();
    WebDAVConfigForm *without = webDAVForm();
    QVERIFY(without->edit(stored.idText()));
    QVERIFY(without->password().isEmpty());
    QVERIFY(!without->isFormValid());
}

void TestCloudForms::presetsFillAddressFieldsOnly()
{
    const QList<WebDAVPreset> &presets = WebDAVPreset::presets();
    QCOMPARE(presets.size(), 7);
    QCOMPARE(&WebDAVPreset::presets(), &presets);
    QCOMPARE(presets.at(0).serverURL, u"https://dav.jianguoyun.com"_s);

    WebDAVConfigForm *form = webDAVForm();
    fill(*form, u"https://mine.lan"_s);
    form->setPort(u"8443"_s);
    form->applyPreset(2); // 群晖 NAS (HTTPS)
    QCOMPARE(form->name(), u"群晖 NAS (HTTPS)"_s);
    QCOMPARE(form->serverURL(), u"https://"_s);
    QCOMPARE(form->port(), u"5006"_s);
    QCOMPARE(form->username(), u"用户"_s);
    QCOMPARE(form->password(), u"pw"_s);

    form->applyPreset(1); // NextCloud: no port, a placeholder word in the path
    QCOMPARE(form->port(), QString());
    QCOMPARE(form->basePath(), u"/remote.php/dav/files/用户名"_s);
    form->applyPreset(7);
    QCOMPARE(form->name(), u"NextCloud"_s);
}

void TestCloudForms::plainHttpAsksOnceBeforeSaving()
{
    WebDAVConfigForm *form = webDAVForm();
    QSignalSpy finished(form, &ServerForm::finished);
    fill(*form, u"http://nas.lan"_s);
    form->save();
    QVERIFY(form->needsPlainHttpConfirmation());
    QVERIFY(m_webDAV->configs().isEmpty());

    form->cancelPlainHttp();
    QVERIFY(!form->needsPlainHttpConfirmation());
    QVERIFY(m_webDAV->configs().isEmpty());
    QCOMPARE(finished.count(), 0);

    form->save();
    QVERIFY(form->needsPlainHttpConfirmation());
    QTest::ignoreMessage(QtInfoMsg, "✓ WebDAV: 保存配置 - 家里");
    form->confirmPlainHttp();
    QCOMPARE(finished.count(), 1);
    QCOMPARE(m_webDAV->configs().size(), 1);

    // An https address saves straight away.
    WebDAVConfigForm *secure = webDAVForm();
    fill(*secure, u"https://nas.lan"_s);
    QTest::ignoreMessage(QtInfoMsg, "✓ WebDAV: 保存配置 - 家里");
    secure->save();
    QVERIFY(!secure->needsPlainHttpConfirmation());
    QCOMPARE(m_webDAV->configs().size(), 2);
}

void TestCloudForms::refusedPasswordKeepsTheFormOpen()
{
    m_keychain.refuseSaves = true;
    WebDAVConfigForm *form = webDAVForm();
    QSignalSpy finished(form, &ServerForm::finished);
    fill(*form, u"https://nas.lan"_s);
    form->save();
    QCOMPARE(finished.count(), 0);
    QVERIFY(!form->saveError().isEmpty());
    QVERIFY(m_webDAV->configs().isEmpty());
    QCOMPARE(form->name(), u"家里"_s);

    m_keychain.refuseSaves = false;
    QTest::ignoreMessage(QtInfoMsg, "✓ WebDAV: 保存配置 - 家里");
    form->save();
    QCOMPARE(finished.count(), 1);
    QCOMPARE(form->saveError(), QString());
}

void TestCloudForms::webDAVTestReportsTheServersAnswer_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<ServerForm::TestResult>("result");
    QTest::addColumn<QString>("message");
    QTest::addRow("listing") << 207 << ServerForm::TestResult::Success << u"连接成功"_s;
    QTest::addRow("wrong password") << 401 << ServerForm::TestResult::Failure << u"认证失败，请检查用户名和密码"_s;
    QTest::addRow("server fault") << 500 << ServerForm::TestResult::Failure << u"服务器错误 (HTTP 500)"_s;
}

void TestCloudForms::webDAVTestReportsTheServersAnswer()
{
    QFETCH(int, status);
    QFETCH(ServerForm::TestResult, result);
    QFETCH(QString, message);

    TestHttpServer server;
    QVERIFY(server.listen());
    server.route("PROPFIND", u"/dav/"_s, [status](const TestHttpRequest &) {
        TestHttpResponse response;
        response.status = status;
        response.headers = {{"Content-Type", "application/xml"}};
        response.body = status == 207 ? kListing : QByteArray();
        return response;
    });
    WebDAVConfigForm *form = webDAVForm();
    fill(*form, server.baseUrl().toString() + u"  "_s);
    form->setBasePath(u"/dav"_s);
    form->testConnection();
    QVERIFY(form->isTesting());
    QCOMPARE(form->testResult(), ServerForm::TestResult::None);
    QTRY_VERIFY(!form->isTesting());
    QCOMPARE(form->testResult(), result);
    QCOMPARE(form->testMessage(), message);
    // Tested with the address trimmed, and nothing stored.
    QCOMPARE(server.requests(u"/dav/"_s).size(), 1);
    QVERIFY(m_webDAV->configs().isEmpty());
    QVERIFY(m_keychain.items.isEmpty());

    // A result stays while fields change, until the next test starts.
    form->setName(u"别的"_s);
    QCOMPARE(form->testResult(), result);
    form->testConnection();
    QCOMPARE(form->testResult(), ServerForm::TestResult::None);
    QTRY_VERIFY(!form->isTesting());
}

void TestCloudForms::navidromeFormSavesAndRefusesLikeItsService()
{
    NavidromeConfigForm *form = navidromeForm();
    QSignalSpy finished(form, &ServerForm::finished);
    fill(*form, u" https://music.lan "_s);
    form->setApiBasePath(QString());
    m_keychain.refuseSaves = true;
    form->save();
    QCOMPARE(finished.count(), 0);
    QVERIFY(!form->saveError().isEmpty());
    QVERIFY(m_navidrome->configs().isEmpty());

    m_keychain.refuseSaves = false;
    form->save();
    QCOMPARE(finished.count(), 1);
    QCOMPARE(m_navidrome->configs().size(), 1);
    const NavidromeConfig saved = m_navidrome->configs().first();
    QCOMPARE(saved.serverURL(), u"https://music.lan"_s);
    QCOMPARE(saved.apiBasePath(), QString());
    QCOMPARE(m_keychain.items.value(saved.passwordKeychainKey()), u"pw"_s);

    NavidromeConfigForm *edit = navidromeForm();
    QVERIFY(edit->edit(saved.idText()));
    QCOMPARE(edit->password(), u"pw"_s);
    edit->setUsername(u"另一个"_s);
    edit->save();
    QCOMPARE(m_navidrome->configs().size(), 1);
    QCOMPARE(m_navidrome->configs().first().id(), saved.id());
    QCOMPARE(m_navidrome->configs().first().username(), u"另一个"_s);
}

QTEST_GUILESS_MAIN(TestCloudForms)
#include "tst_cloudforms.moc"
