/*
 * Checks what each RequestPolicy factory puts on a QNetworkRequest: redirect policy, transfer
 * timeout, and cache, cookie and authentication controls. It also checks each policy's size
 * ceiling through isTooLarge. A last test shows that applying the range policy to a request that
 * already exists changes only its redirect rule and cache control. The data-driven rows carry
 * RequestPolicy values through QVariant, which the metatype declaration makes possible.
 */
#include "platform/RequestPolicy.h"

#include <QTest>
#include <QUrl>

using namespace std::chrono_literals;

namespace {

// Sizes below are in binary megabytes; for example, 20 * MiB is 20971520 bytes.
constexpr qint64 MiB = 1024 * 1024;

} // namespace

// Required so that addColumn<RequestPolicy> and QFETCH can store and read the policy in the data
// table.
Q_DECLARE_METATYPE(RequestPolicy)

// What goes out with each kind of request is what its clients count on: an API call that never
// leaves https, a listing whose redirects and challenges the client handles itself, a range
// that a cache can never answer.
class TestRequestPolicy : public QObject
{
    Q_OBJECT

private slots:
    void requestCarriesTheKindsRules_data();
    void requestCarriesTheKindsRules();
    void sizeLimit_data();
    void sizeLimit();
    void rangeKeepsWhatTheFileRequestHad();
};

void TestRequestPolicy::requestCarriesTheKindsRules_data()
{
    QTest::addColumn<RequestPolicy>("policy");
    QTest::addColumn<int>("redirects");
    QTest::addColumn<int>("transferTimeout");
    QTest::addColumn<bool>("alwaysNetwork");
    QTest::addColumn<bool>("cookiesManual");
    QTest::addColumn<bool>("authenticationManual");

    // A transfer timeout of 0 sets no stall timer, so pictures and streams rely on no limit from
    // the policy.
    QTest::addRow("picture") << RequestPolicy::picture() << int(QNetworkRequest::NoLessSafeRedirectPolicy) << 0
                             << false << false << false;
    QTest::addRow("API call") << RequestPolicy::apiCall(30s) << int(QNetworkRequest::NoLessSafeRedirectPolicy)
                              << 30000 << false << false << false;
    // usesCookies and reusesAuthentication are public fields read by request(). Setting them to
    // false turns into Manual cookie and authentication controls.
    RequestPolicy privateCall = RequestPolicy::apiCall(15s);
    privateCall.usesCookies = false;
    privateCall.reusesAuthentication = false;
    QTest::addRow("API call without cookies or kept credentials")
        << privateCall << int(QNetworkRequest::NoLessSafeRedirectPolicy) << 15000 << false << true << true;
    // Listings get manual redirects and manual authentication, so the client sees each redirect
    // and challenge itself.
    QTest::addRow("listing") << RequestPolicy::listing() << int(QNetworkRequest::ManualRedirectPolicy) << 60000
                             << false << false << true;
    // Downloads always go to the network and verify redirects through the client, with a 60 second
    // stall limit.
    QTest::addRow("download") << RequestPolicy::download() << int(QNetworkRequest::UserVerifiedRedirectPolicy)
                              << 60000 << true << false << true;
    QTest::addRow("stream") << RequestPolicy::stream() << int(QNetworkRequest::NoLessSafeRedirectPolicy) << 0
                            << false << false << false;
    // A range bypasses the cache and follows no redirect on its own, and it sets no stall timer of
    // its own.
    QTest::addRow("range") << RequestPolicy::range() << int(QNetworkRequest::ManualRedirectPolicy) << 0 << true
                           << false << false;
}

void TestRequestPolicy::requestCarriesTheKindsRules()
{
    QFETCH(RequestPolicy, policy);
    QFETCH(int, redirects);
    QFETCH(int, transferTimeout);
    QFETCH(bool, alwaysNetwork);
    QFETCH(bool, cookiesManual);
    QFETCH(bool, authenticationManual);

    // The path and query are not ASCII, and the request must carry the URL unchanged.
    const QNetworkRequest request = policy.request(QUrl(QStringLiteral("https://music.example.org/歌单?id=7")));
    QCOMPARE(request.url(), QUrl(QStringLiteral("https://music.example.org/歌单?id=7")));
    QCOMPARE(request.attribute(QNetworkRequest::RedirectPolicyAttribute).toInt(), redirects);
    QCOMPARE(request.transferTimeout(), transferTimeout);
    // Unset attributes read as 0, which is also AlwaysNetwork and Automatic: only a set value counts.
    const auto isSetTo = [&request](QNetworkRequest::Attribute attribute, int value) {
        const QVariant set = request.attribute(attribute);
        return set.isValid() && set.toInt() == value;
    };
    QCOMPARE(isSetTo(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork), alwaysNetwork);
    QCOMPARE(isSetTo(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual), cookiesManual);
    // One column covers both loading and saving cookies, because the policy switches them
    // together.
    QCOMPARE(isSetTo(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual), cookiesManual);
    QCOMPARE(isSetTo(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual), authenticationManual);
}

void TestRequestPolicy::sizeLimit_data()
{
    QTest::addColumn<RequestPolicy>("policy");
    QTest::addColumn<qint64>("limit"); // zero: none

    QTest::addRow("picture") << RequestPolicy::picture() << 20 * MiB;
    QTest::addRow("API call") << RequestPolicy::apiCall(30s) << 8 * MiB;
    // The second argument replaces the default ceiling of an API call, here 4 MiB in place of 8. A
    // 0 ms timeout is allowed.
    QTest::addRow("API call with its own limit") << RequestPolicy::apiCall(0ms, 4 * MiB) << 4 * MiB;
    QTest::addRow("listing") << RequestPolicy::listing() << 32 * MiB;
    QTest::addRow("download") << RequestPolicy::download() << qint64(0);
    QTest::addRow("stream") << RequestPolicy::stream() << qint64(0);
    QTest::addRow("range") << RequestPolicy::range() << qint64(0);
}

void TestRequestPolicy::sizeLimit()
{
    QFETCH(RequestPolicy, policy);
    QFETCH(qint64, limit);

    // An empty body is never too large, whatever the policy.
    QVERIFY(!policy.isTooLarge(0));
    if (limit == 0) {
        // With no ceiling, even the largest qint64 passes.
        QVERIFY(!policy.isTooLarge(std::numeric_limits<qint64>::max()));
        return;
    }
    QVERIFY(!policy.isTooLarge(limit));
    // The limit itself is allowed: for a picture, 20971520 bytes pass and 20971521 are too large.
    QVERIFY(policy.isTooLarge(limit + 1));
}

void TestRequestPolicy::rangeKeepsWhatTheFileRequestHad()
{
    // A range is asked with the file's own request: its credentials and stall limit stay, only the
    // redirect rule and the cache change.
    QNetworkRequest file = RequestPolicy::download().request(QUrl(QStringLiteral("https://dav.example.org/a.flac")));
    // The header is set by hand, outside any policy, and must survive applyTo.
    file.setRawHeader("Authorization", "Basic eDp5");
    RequestPolicy::range().applyTo(file);
    QCOMPARE(file.rawHeader("Authorization"), QByteArray("Basic eDp5"));
    // range() alone sets a timeout of 0, yet the download's 60000 ms stays, so applyTo does not
    // overwrite the timeout.
    QCOMPARE(file.transferTimeout(), 60000);
    QCOMPARE(file.attribute(QNetworkRequest::RedirectPolicyAttribute).toInt(), int(QNetworkRequest::ManualRedirectPolicy));
    QCOMPARE(file.attribute(QNetworkRequest::CacheLoadControlAttribute).toInt(), int(QNetworkRequest::AlwaysNetwork));
}

QTEST_GUILESS_MAIN(TestRequestPolicy)
#include "tst_requestpolicy.moc"
