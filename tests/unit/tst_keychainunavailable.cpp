// Without a reachable Secret Service every keychain call fails and says so, and the secret is
// written nowhere else. The session bus address points at nothing before the first call, so
// this process never reaches the test session's keyring.
#include "platform/KeychainHelper.h"
#include "support/ConsoleCapture.h"

#include <QDir>
#include <QDirIterator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace Qt::Literals::StringLiterals;

using Call = std::function<bool()>;
// Registering the std::function type as a metatype lets a QTest data column carry each call.
Q_DECLARE_METATYPE(Call)

namespace {

// The secret mixes ASCII and CJK text; the tests check that it shows up in no console line and no
// file.
const QString kSecret = u"hunter2-秘密"_s;
const QString kKey = u"webdav_password_0C1F"_s;

} // namespace

class TestKeychainUnavailable : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyCallFailsAndSaysSo_data();
    void everyCallFailsAndSaysSo();
    void nothingIsWrittenElsewhere();

private:
    // Becomes HOME and the XDG data and config roots, so any file a keychain call wrote would land
    // inside this directory.
    QTemporaryDir m_home;
};

void TestKeychainUnavailable::initTestCase()
{
    QVERIFY(m_home.isValid());
    // The socket path names a file inside the temporary directory that is never created, so
    // connecting to the session bus fails.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + QFile::encodeName(m_home.filePath(u"no-bus"_s)));
    qputenv("HOME", QFile::encodeName(m_home.path()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.filePath(u"data"_s)));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath(u"config"_s)));
    // libsecret's own file store is chosen by this variable; the keychain must not use it.
    qputenv("SECRET_BACKEND", "file");
}

void TestKeychainUnavailable::everyCallFailsAndSaysSo_data()
{
    QTest::addColumn<Call>("call");
    QTest::addColumn<QString>("line");

    // Each row pairs a call with the phrase its failure line must carry. get and exists share one
    // phrase, and get is reduced to whether a value came back.
    QTest::addRow("save") << Call([] { return KeychainHelper::save(kSecret, kKey); }) << u"保存失败"_s;
    QTest::addRow("update") << Call([] { return KeychainHelper::update(kSecret, kKey); }) << u"更新失败"_s;
    QTest::addRow("get") << Call([] { return KeychainHelper::get(kKey).has_value(); }) << u"读取失败"_s;
    QTest::addRow("exists") << Call([] { return KeychainHelper::exists(kKey); }) << u"读取失败"_s;
    QTest::addRow("delete") << Call([] { return KeychainHelper::remove(kKey); }) << u"删除失败"_s;
}

void TestKeychainUnavailable::everyCallFailsAndSaysSo()
{
    QFETCH(Call, call);
    QFETCH(QString, line);
    const ConsoleCapture console;

    QVERIFY(!call());
    const QStringList lines = console.lines();
    // A failure must print exactly one line: a cross mark, the Keychain tag, the phrase, the key,
    // then an error code and a message in parentheses.
    QCOMPARE(lines.size(), 1);
    const QRegularExpression expected(u"^✗ Keychain: "_s + line + u" - "_s + QRegularExpression::escape(kKey)
                                      + u", 错误码: -?\\d+ \\(.+\\)$"_s);
    QVERIFY2(expected.match(lines.constFirst()).hasMatch(), qPrintable(lines.constFirst()));
    // The secret must not be echoed in the failure line.
    QVERIFY(!lines.constFirst().contains(kSecret));
}

void TestKeychainUnavailable::nothingIsWrittenElsewhere()
{
    const ConsoleCapture console;
    QVERIFY(!KeychainHelper::save(kSecret, kKey));
    QVERIFY(!KeychainHelper::update(kSecret, kKey));

    // Hidden and system files in every subdirectory are listed, so after the failed save and
    // update the directory must hold no file at all.
    QDirIterator files(m_home.path(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    QStringList written;
    while (files.hasNext())
        written.append(files.next());
    QCOMPARE(written, QStringList());
}

QTEST_GUILESS_MAIN(TestKeychainUnavailable)
#include "tst_keychainunavailable.moc"
