#include "services/webdav/DigestAuthorization.h"

#include <QRegularExpression>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// RFC 7616's worked example: one challenge per algorithm, the preferred one first.
const QByteArray kNonce = "7ypf/xlj9XXwfDPEoM4URrv/xwf94BcCAzFZH4GiTo0v";
const QByteArray kCnonce = "f2/wE4q74E6zIJEtWaHKaf5wv/H5QzzpXusqGemxURZJ";
const QByteArray kOpaque = "FQhe/qaU925kfnzjCev0ciny7QMkPqMAFRtzCUYo5tdS";

QByteArray challenge(const QByteArray &algorithm)
{
    return "Digest realm=\"http-auth@example.org\", qop=\"auth, auth-int\", algorithm=" + algorithm + ", nonce=\""
           + kNonce + "\", opaque=\"" + kOpaque + "\"";
}

// RFC 2617's example challenge (MD5 without an algorithm parameter).
const QByteArray kRfc2617 = "Digest realm=\"testrealm@host.com\", qop=\"auth,auth-int\", "
                            "nonce=\"dcd98b7102dd2f0e8b11d0f600bfb0c093\", opaque=\"5ccc069c403ebaf9f0171e9517f40e41\"";

QByteArray field(const QByteArray &header, const QByteArray &name)
{
    const QRegularExpression pattern(u"(?:^Digest |, )%1=(\"[^\"]*\"|[^,]*)"_s.arg(QString::fromLatin1(name)));
    QByteArray value = pattern.match(QString::fromUtf8(header)).captured(1).toUtf8();
    if (value.startsWith('"'))
        value = value.mid(1, value.size() - 2);
    return value;
}

} // namespace

class TestDigestAuthorization : public QObject
{
    Q_OBJECT

private slots:
    void answersTheFirstChallengeItCan_data();
    void answersTheFirstChallengeItCan();
    void quotedValuesAndOtherSchemes();
};

void TestDigestAuthorization::answersTheFirstChallengeItCan_data()
{
    QTest::addColumn<QByteArray>("wwwAuthenticate");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QByteArray>("cnonce");
    QTest::addColumn<QByteArray>("algorithm"); // empty: no answer
    QTest::addColumn<QByteArray>("response");

    const QString lion = u"Circle of Life"_s;
    QTest::addRow("RFC 7616: SHA-256 offered before MD5")
        << challenge("SHA-256") + ", " + challenge("MD5") << lion << kCnonce << QByteArray("SHA-256")
        << QByteArray("753927fa0e85d155564e2e272a28d1802ca10daf4496794697cf8db5856cb6c1");
    QTest::addRow("RFC 7616: MD5 offered before SHA-256")
        << challenge("MD5") + ", " + challenge("SHA-256") << lion << kCnonce << QByteArray("MD5")
        << QByteArray("8ca523f5e9506fed4657c9700eebdbec");
    QTest::addRow("RFC 7616: SHA-512-256 first, SHA-256 answered")
        << challenge("SHA-512-256") + ", " + challenge("SHA-256") + ", " + challenge("MD5") << lion << kCnonce
        << QByteArray("SHA-256") << QByteArray("753927fa0e85d155564e2e272a28d1802ca10daf4496794697cf8db5856cb6c1");
    QTest::addRow("RFC 2617: MD5, qop auth")
        << kRfc2617 << u"Circle Of Life"_s << QByteArray("0a4f113b") << QByteArray("MD5")
        << QByteArray("6629fae49393a05397450978507c4ef1");
    QTest::addRow("RFC 2069: no qop")
        << QByteArray("Digest realm=\"testrealm@host.com\", nonce=\"dcd98b7102dd2f0e8b11d0f600bfb0c093\"")
        << u"Circle Of Life"_s << QByteArray("0a4f113b") << QByteArray("MD5")
        << QByteArray("670fd8c2df070c60b045671b8b24ff02");
    // The -sess rows: the session key H(H(user:realm:password):nonce:cnonce), worked out apart
    // from this code (Python's hashlib) on RFC 7616's example.
    QTest::addRow("MD5-sess") << challenge("MD5-sess") << lion << kCnonce << QByteArray("MD5-sess")
                              << QByteArray("e783283f46242139c486a698fec7211d");
    QTest::addRow("SHA-256-sess") << challenge("SHA-256-sess") << lion << kCnonce << QByteArray("SHA-256-sess")
                                  << QByteArray("2fd51b3a77ad75bad6afad6003e818d767133c46d9e2749e7f5232ae1ea3efd7");
    QTest::addRow("two header lines, SHA-256 first")
        << challenge("SHA-256") + "\r\n" + challenge("MD5") << lion << kCnonce << QByteArray("SHA-256")
        << QByteArray("753927fa0e85d155564e2e272a28d1802ca10daf4496794697cf8db5856cb6c1");
    QTest::addRow("only algorithms we lack") << challenge("SHA-512-256") + ", " + challenge("SHA-1") << lion << kCnonce
                                             << QByteArray() << QByteArray();
    QTest::addRow("qop auth-int only")
        << QByteArray("Digest realm=\"r\", nonce=\"n\", qop=\"auth-int\"") << lion << kCnonce << QByteArray() << QByteArray();
    QTest::addRow("no nonce") << QByteArray("Digest realm=\"r\", qop=\"auth\"") << lion << kCnonce << QByteArray()
                              << QByteArray();
    QTest::addRow("Basic only") << QByteArray("Basic realm=\"WebDAV\"") << lion << kCnonce << QByteArray() << QByteArray();
}

void TestDigestAuthorization::answersTheFirstChallengeItCan()
{
    QFETCH(QByteArray, wwwAuthenticate);
    QFETCH(QString, password);
    QFETCH(QByteArray, cnonce);
    QFETCH(QByteArray, algorithm);
    QFETCH(QByteArray, response);
    // A value that arrived as several header lines is joined by ", ", as a reply's fields are.
    wwwAuthenticate.replace("\r\n", ", ");
    const std::optional<QByteArray> header
        = DigestAuthorization::answer(wwwAuthenticate, "GET", "/dir/index.html", u"Mufasa"_s, password, cnonce);
    QCOMPARE(header.has_value(), !algorithm.isEmpty());
    if (!header)
        return;
    QCOMPARE(field(*header, "algorithm"), algorithm);
    QCOMPARE(field(*header, "response"), response);
    QCOMPARE(field(*header, "username"), "Mufasa");
    QCOMPARE(field(*header, "uri"), "/dir/index.html");
    QCOMPARE(field(*header, "cnonce").isEmpty(), !wwwAuthenticate.contains("qop"));
}

void TestDigestAuthorization::quotedValuesAndOtherSchemes()
{
    const QList<DigestAuthorization::Challenge> challenges = DigestAuthorization::challenges(
        "Negotiate YIIB3gYGKwYBBQUCoIIB0jCCAc6gJDAiBgkqhkiG9xIBAgIGCSqGSIb3EgECAgYKKwYBBAGCNwICCg==, "
        "Basic realm=\"a, b\", Digest realm=\"say \\\"hi\\\", then go\", nonce=abc, algorithm=SHA-256, "
        "qop=\"auth\", DIGEST nonce=\"x,y\"");
    QCOMPARE(challenges.size(), 2);
    QCOMPARE(challenges.at(0).realm, "say \"hi\", then go");
    QCOMPARE(challenges.at(0).nonce, "abc");
    QCOMPARE(challenges.at(0).algorithm, "SHA-256");
    QCOMPARE(challenges.at(0).qops, QList<QByteArray>{"auth"});
    QCOMPARE(challenges.at(1).nonce, "x,y");
    QCOMPARE(challenges.at(1).algorithm, "MD5");
}

QTEST_GUILESS_MAIN(TestDigestAuthorization)
#include "tst_digestauthorization.moc"
