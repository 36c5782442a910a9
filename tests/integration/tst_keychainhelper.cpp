// Runs against the real Secret Service: scripts/test.sh starts a session D-Bus with an unlocked
// GNOME Keyring for it.

// GLib's headers use "signals" as a member name, which Qt defines as a keyword: they come first.
#include <libsecret/secret.h>

#include "platform/KeychainHelper.h"
#include "support/ConsoleCapture.h"

#include <QGuiApplication>
#include <QSet>
#include <QTest>
#include <QThread>
#include <QUuid>

#include <atomic>

using namespace Qt::Literals::StringLiterals;

namespace {

// Items are looked at directly in the keychain, by the two attributes that name them.
class Keychain
{
public:
    // Gets the service and runs a search with placeholder attributes, so a missing service and a
    // failing search both leave error set. The error's message is returned through why. The
    // objects are released only when a service was obtained.
    static bool reachable(QString *why)
    {
        GError *error = nullptr;
        SecretService *service = secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &error);
        if (service) {
            GHashTable *names = attributes("probe", "probe");
            GList *items = secret_service_search_sync(service, nullptr, names, SECRET_SEARCH_ALL, nullptr, &error);
            g_list_free_full(items, g_object_unref);
            g_hash_table_unref(names);
            g_object_unref(service);
        }
        if (!error)
            return true;
        *why = QString::fromUtf8(error->message);
        g_error_free(error);
        return false;
    }

    // Counts the items whose service and account attributes match, across every collection;
    // SECRET_SEARCH_ALL returns all matches, not just the first. Errors are dropped, and a failed
    // search gives a null list, which counts as 0.
    static int count(const QString &service, const QString &account)
    {
        GError *error = nullptr;
        SecretService *secretService = secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &error);
        GHashTable *names = attributes(service.toUtf8(), account.toUtf8());
        GList *items = secret_service_search_sync(secretService, nullptr, names, SECRET_SEARCH_ALL, nullptr, &error);
        const int found = int(g_list_length(items));
        g_list_free_full(items, g_object_unref);
        g_hash_table_unref(names);
        g_object_unref(secretService);
        if (error)
            g_error_free(error);
        return found;
    }

    // An item of this application whose bytes are no UTF-8 text, as another program could leave.
    static bool storeBytes(const QString &account, const QByteArray &bytes)
    {
        // Stores the raw bytes with an octet-stream content type in the default collection, under
        // the com.lyrabox service and the given account.
        GError *error = nullptr;
        SecretService *service = secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &error);
        GHashTable *names = attributes("com.lyrabox", account.toUtf8());
        // The schema name is part of the stored item's attributes, like the service and account.
        g_hash_table_insert(names, g_strdup("xdg:schema"), g_strdup("com.lyrabox.Password"));
        SecretValue *value = secret_value_new(bytes.constData(), bytes.size(), "application/octet-stream");
        const gboolean stored = secret_service_store_sync(service, nullptr, names, SECRET_COLLECTION_DEFAULT,
                                                          "test item", value, nullptr, &error);
        secret_value_unref(value);
        g_hash_table_unref(names);
        g_object_unref(service);
        if (error)
            g_error_free(error);
        return stored;
    }

private:
    // The table frees its keys and values with g_free, so one unref by the caller releases
    // everything inserted.
    static GHashTable *attributes(const QByteArray &service, const QByteArray &account)
    {
        GHashTable *table = g_hash_table_new_full(g_str_hash, g_str_equal, g_free, g_free);
        g_hash_table_insert(table, g_strdup("service"), g_strdup(service.constData()));
        g_hash_table_insert(table, g_strdup("account"), g_strdup(account.constData()));
        return table;
    }
};

// The exact console line KeychainHelper prints after each save; the tests compare the whole
// captured output against lists of these.
QString savedLine(const QString &key)
{
    return u"✓ Keychain: 保存成功 - "_s + key;
}

} // namespace

class TestKeychainHelper : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void absentKeyReadsAsNothingAndDeletesFine();
    void secretsComeBackUnchanged_data();
    void secretsComeBackUnchanged();
    void secondSaveLeavesOneItemWithTheSecondSecret();
    void updateAddsWhenAbsentAndReplacesSilently();
    void removeDeletesTheItem();
    void bytesThatAreNoTextReadAsNothingButCanBeSavedOver();
    void itemsBelongToTheApplicationId();
    void readersNeverFindTheKeyEmptyDuringSaves();
    void secretThatIsNoTextIsNotSaved();

private:
    // Each case gets new names with a fresh UUID in init, so cases and repeated runs never find
    // each other's items.
    QString m_key;
    QString m_secondKey;
};

void TestKeychainHelper::initTestCase()
{
    QString why;
    if (!Keychain::reachable(&why))
        QFAIL(qPrintable(u"no Secret Service to test against (run scripts/test.sh): "_s + why));
}

void TestKeychainHelper::init()
{
    const QString run = QUuid::createUuid().toString(QUuid::WithoutBraces);
    m_key = u"webdav_password_"_s + run;
    m_secondKey = u"navidrome_password_"_s + run;
}

void TestKeychainHelper::cleanup()
{
    // The desktop file name is reset first so the removals look in the same fallback service the
    // tests count under. The capture keeps their output off the console.
    QGuiApplication::setDesktopFileName(QString());
    const ConsoleCapture quiet;
    KeychainHelper::remove(m_key);
    KeychainHelper::remove(m_secondKey);
}

void TestKeychainHelper::absentKeyReadsAsNothingAndDeletesFine()
{
    const ConsoleCapture console;
    QVERIFY(!KeychainHelper::get(m_key).has_value());
    QVERIFY(!KeychainHelper::exists(m_key));
    // Removing a key that has no item still succeeds, and none of these calls prints anything.
    QVERIFY(KeychainHelper::remove(m_key));
    QCOMPARE(console.lines(), QStringList());
}

void TestKeychainHelper::secretsComeBackUnchanged_data()
{
    // The rows cover edge cases, including an empty secret, a leading byte order mark, surrounding
    // spaces and 4096 CJK characters (12288 bytes in UTF-8).
    QTest::addColumn<QString>("secret");

    QTest::addRow("ascii") << u"correct horse battery staple"_s;
    QTest::addRow("chinese and emoji") << u"密码🔑ü"_s;
    QTest::addRow("spaces around") << u"  pass word  "_s;
    QTest::addRow("empty") << QString();
    QTest::addRow("byte order mark first") << u"\uFEFFsecret"_s;
    QTest::addRow("long") << u"秘"_s.repeated(4096);
}

void TestKeychainHelper::secretsComeBackUnchanged()
{
    QFETCH(QString, secret);
    const ConsoleCapture console;

    QVERIFY(KeychainHelper::save(secret, m_key));
    QCOMPARE(KeychainHelper::get(m_key), secret);
    QVERIFY(KeychainHelper::exists(m_key));
    QCOMPARE(Keychain::count(u"com.lyrabox"_s, m_key), 1);
    // Each successful save prints exactly one line naming the key.
    QCOMPARE(console.lines(), QStringList{savedLine(m_key)});
}

void TestKeychainHelper::secondSaveLeavesOneItemWithTheSecondSecret()
{
    const ConsoleCapture console;
    QVERIFY(KeychainHelper::save(u"first"_s, m_key));
    QVERIFY(KeychainHelper::save(u"second"_s, m_key));
    QVERIFY(KeychainHelper::save(u"other"_s, m_secondKey));

    // Saving twice under one key replaces the item instead of adding one, and the other key is
    // unaffected.
    QCOMPARE(Keychain::count(u"com.lyrabox"_s, m_key), 1);
    QCOMPARE(KeychainHelper::get(m_key), u"second"_s);
    QCOMPARE(KeychainHelper::get(m_secondKey), u"other"_s);
    QCOMPARE(console.lines(), (QStringList{savedLine(m_key), savedLine(m_key), savedLine(m_secondKey)}));
}

void TestKeychainHelper::updateAddsWhenAbsentAndReplacesSilently()
{
    ConsoleCapture console;
    QVERIFY(KeychainHelper::update(u"added"_s, m_key));
    // update prints the saved line only when it adds an item. take() empties the capture, so the
    // empty list after the second update shows that replacing is silent.
    QCOMPARE(console.take(), QStringList{savedLine(m_key)});
    QCOMPARE(KeychainHelper::get(m_key), u"added"_s);

    QVERIFY(KeychainHelper::update(u"changed"_s, m_key));
    QCOMPARE(console.take(), QStringList());
    QCOMPARE(KeychainHelper::get(m_key), u"changed"_s);
    QCOMPARE(Keychain::count(u"com.lyrabox"_s, m_key), 1);
}

void TestKeychainHelper::removeDeletesTheItem()
{
    const ConsoleCapture console;
    QVERIFY(KeychainHelper::save(u"secret"_s, m_key));
    QVERIFY(KeychainHelper::save(u"kept"_s, m_secondKey));

    QVERIFY(KeychainHelper::remove(m_key));
    QVERIFY(!KeychainHelper::get(m_key).has_value());
    QCOMPARE(Keychain::count(u"com.lyrabox"_s, m_key), 0);
    // A second remove of the same key also succeeds, and the other key's item is left in place.
    QVERIFY(KeychainHelper::remove(m_key));
    QCOMPARE(KeychainHelper::get(m_secondKey), u"kept"_s);
}

void TestKeychainHelper::bytesThatAreNoTextReadAsNothingButCanBeSavedOver()
{
    // The length is given explicitly so the whole literal is stored. The item is made before the
    // capture starts, so only KeychainHelper's output is checked.
    QVERIFY(Keychain::storeBytes(m_key, QByteArray("\xff\xfe\x80 not text", 12)));
    QCOMPARE(Keychain::count(u"com.lyrabox"_s, m_key), 1);
    const ConsoleCapture console;

    // An item whose bytes are not text reads as absent, yet a save replaces it, leaving one
    // readable item.
    QVERIFY(!KeychainHelper::get(m_key).has_value());
    QVERIFY(!KeychainHelper::exists(m_key));
    QVERIFY(KeychainHelper::save(u"text again"_s, m_key));
    QCOMPARE(KeychainHelper::get(m_key), u"text again"_s);
    QCOMPARE(Keychain::count(u"com.lyrabox"_s, m_key), 1);
}

void TestKeychainHelper::itemsBelongToTheApplicationId()
{
    const ConsoleCapture console;
    QGuiApplication::setDesktopFileName(u"org.example.LyraboxTest"_s);
    QVERIFY(KeychainHelper::save(u"per application"_s, m_key));
    // The service attribute follows the desktop file name, so the fallback service has no item
    // under this key.
    QCOMPARE(Keychain::count(u"org.example.LyraboxTest"_s, m_key), 1);
    QCOMPARE(Keychain::count(u"com.lyrabox"_s, m_key), 0);

    // The id is looked up at every call: without one, the fallback names another item.
    QGuiApplication::setDesktopFileName(QString());
    QVERIFY(!KeychainHelper::exists(m_key));
    QGuiApplication::setDesktopFileName(u"org.example.LyraboxTest"_s);
    QCOMPARE(KeychainHelper::get(m_key), u"per application"_s);
    QVERIFY(KeychainHelper::remove(m_key));
}

// A save replaces the secret in one step: a delete followed by an add would leave a moment in
// which the key has no item, and a failure between the two would lose the password.
void TestKeychainHelper::readersNeverFindTheKeyEmptyDuringSaves()
{
    const ConsoleCapture console;
    QVERIFY(KeychainHelper::save(u"secret 0"_s, m_key));
    // Both values are shared with the reader thread, hence atomic. The reader keeps going while
    // saves run and until it has read 20 times, so it reads even if the saves finish first.
    std::atomic<bool> saving = true;
    std::atomic<int> reads = 0;
    // Only the reader appends to misses, and the main thread reads them after wait(), which orders
    // the two.
    QStringList misses;
    const QString key = m_key;
    QScopedPointer<QThread> reader(QThread::create([&] {
        while (saving || reads < 20) {
            const std::optional<QString> secret = KeychainHelper::get(key);
            if (!secret || !secret->startsWith(u"secret "_s))
                misses.append(secret.value_or(u"(none)"_s));
            ++reads;
        }
    }));
    reader->start();
    // Forty saves in a row while the reader runs. Every read must find some "secret n" value, and
    // the last one must be secret 40.
    for (int i = 1; i <= 40; ++i)
        QVERIFY(KeychainHelper::save(u"secret %1"_s.arg(i), m_key));
    saving = false;
    QVERIFY(reader->wait(60'000));

    QVERIFY(reads >= 20);
    QCOMPARE(misses, QStringList());
    QCOMPARE(KeychainHelper::get(m_key), u"secret 40"_s);
    QCOMPARE(Keychain::count(u"com.lyrabox"_s, m_key), 1);
}

void TestKeychainHelper::secretThatIsNoTextIsNotSaved()
{
    const ConsoleCapture console;
    // A lone low surrogate at the end has no UTF-8 form. Both save and update refuse it, store no
    // item and print nothing.
    const QString broken = u"abc"_s + QChar(0xDC00);
    QVERIFY(!KeychainHelper::save(broken, m_key));
    QVERIFY(!KeychainHelper::update(broken, m_key));
    QCOMPARE(Keychain::count(u"com.lyrabox"_s, m_key), 0);
    QCOMPARE(console.lines(), QStringList());
}

QTEST_GUILESS_MAIN(TestKeychainHelper)
#include "tst_keychainhelper.moc"
