/*
 * Exercises TestHttpServer, the local HTTP fixture, through a real QNetworkAccessManager. init
 * starts a fresh server before every test and routes /file to a 100-byte body served with range
 * support; get sends a request and blocks until the reply finishes. The tests check how the server
 * decodes paths and query values, the status, body and Content-Range it gives for byte ranges, and
 * that throttled and cut-short bodies reach the client whole or as an error.
 */
#include "support/TestHttpServer.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSignalSpy>
#include <QTest>

#include <memory>

// The clients' tests lean on this server to tell what was sent and to serve ranges the way file
// servers do; a fault here would make those tests pass or fail for the wrong reason.
class TestTestHttpServer : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void queryValuesAreDecodedOnceAsAServerDoes();
    void rangesAreServedAsAFileServerDoes_data();
    void rangesAreServedAsAFileServerDoes();
    void throttledBodyArrivesWhole();
    void cutShortBodyIsAnError();

private:
    // The caller owns the returned reply; an empty range sends no Range header.
    std::unique_ptr<QNetworkReply> get(const QUrl &url, const QByteArray &range = {});

    QNetworkAccessManager m_network;
    std::unique_ptr<TestHttpServer> m_server;
    // "0123456789" repeated ten times: 100 bytes in which byte n is the digit n % 10.
    const QByteArray m_data = QByteArray("0123456789").repeated(10);
};

void TestTestHttpServer::init()
{
    // Runs before each test, so routes added by one test are gone in the next.
    m_server = std::make_unique<TestHttpServer>();
    QVERIFY(m_server->listen());
    m_server->route("GET", QStringLiteral("/file"), [this](const TestHttpRequest &request) {
        // The file response reads the Range header from the request and picks the status, body
        // slice and Content-Range itself.
        return TestHttpResponse::file(request, m_data, "audio/mpeg");
    });
}

std::unique_ptr<QNetworkReply> TestTestHttpServer::get(const QUrl &url, const QByteArray &range)
{
    QNetworkRequest request(url);
    if (!range.isEmpty())
        request.setRawHeader("Range", range);
    std::unique_ptr<QNetworkReply> reply(m_network.get(request));
    QSignalSpy finished(reply.get(), &QNetworkReply::finished);
    // QVERIFY returns from the function it sits in, which must return void; inside the lambda a
    // timeout records the failure while get still returns the unfinished reply.
    [&finished] { QVERIFY(finished.wait(5000)); }();
    return reply;
}

void TestTestHttpServer::queryValuesAreDecodedOnceAsAServerDoes()
{
    m_server->route("GET", QStringLiteral("/rest/*"), [](const TestHttpRequest &) {
        return TestHttpResponse::json("{}");
    });
    // Built as a string so the query reaches the server with its escapes as written.
    const auto reply = get(QUrl(m_server->baseUrl().toString()
                                + QStringLiteral("/rest/search%20me?u=a%2Bb&q=Tom%20%26%20Jerry&x=1+2&q=%E5%91%A8")));
    QCOMPARE(reply->error(), QNetworkReply::NoError);
    // The server records every request it receives; the last one is this request.
    const TestHttpRequest request = m_server->requests().constLast();
    QCOMPARE(request.method, QByteArray("GET"));
    // %20 in the path decodes to a space.
    QCOMPARE(request.path(), QStringLiteral("/rest/search me"));
    QCOMPARE(request.queryValue(QStringLiteral("u")), QStringLiteral("a+b"));
    // %2B becomes '+' while a literal '+' stays '+', not a space: values are decoded once, in
    // order, and a repeated key keeps both values.
    QCOMPARE(request.queryValue(QStringLiteral("x")), QStringLiteral("1+2"));
    QCOMPARE(request.queryValues(QStringLiteral("q")),
             QStringList({QStringLiteral("Tom & Jerry"), QStringLiteral("周")}));
}

void TestTestHttpServer::rangesAreServedAsAFileServerDoes_data()
{
    QTest::addColumn<QByteArray>("range");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("contentRange");

    // Without a Range header the whole body comes back with 200 and no Content-Range header, which
    // reads as empty.
    QTest::addRow("no range") << QByteArray() << 200 << m_data << QByteArray();
    // An open range runs to the last byte: 95- covers bytes 95 to 99, the digits 5 to 9.
    QTest::addRow("open range") << QByteArray("bytes=95-") << 206 << QByteArray("56789") << QByteArray("bytes 95-99/100");
    QTest::addRow("closed range") << QByteArray("bytes=10-12") << 206 << QByteArray("012") << QByteArray("bytes 10-12/100");
    // An end beyond byte 99 is cut to 99, and Content-Range reports the cut end.
    QTest::addRow("range past the end is cut") << QByteArray("bytes=98-500") << 206 << QByteArray("89")
                                               << QByteArray("bytes 98-99/100");
    // A start at the file size satisfies nothing: status 416 and Content-Range with * and the
    // total.
    QTest::addRow("range beyond the file") << QByteArray("bytes=100-") << 416 << QByteArray() << QByteArray("bytes */100");
}

void TestTestHttpServer::rangesAreServedAsAFileServerDoes()
{
    QFETCH(QByteArray, range);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, contentRange);

    const auto reply = get(m_server->url(QStringLiteral("/file")), range);
    QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), status);
    QCOMPARE(reply->readAll(), body);
    QCOMPARE(reply->rawHeader("Content-Range"), contentRange);
}

void TestTestHttpServer::throttledBodyArrivesWhole()
{
    m_server->route("GET", QStringLiteral("/slow"), [this](const TestHttpRequest &) {
        TestHttpResponse response = TestHttpResponse::text(200, m_data);
        // At 2000 bytes per second the 100-byte body takes about 50 ms, well inside get's
        // five-second wait.
        response.bytesPerSecond = 2000;
        return response;
    });
    const auto reply = get(m_server->url(QStringLiteral("/slow")));
    QCOMPARE(reply->error(), QNetworkReply::NoError);
    QCOMPARE(reply->readAll(), m_data);
}

void TestTestHttpServer::cutShortBodyIsAnError()
{
    m_server->route("GET", QStringLiteral("/cut"), [this](const TestHttpRequest &) {
        TestHttpResponse response = TestHttpResponse::text(200, m_data);
        // The connection ends before the whole body is sent, and the client must report that as an
        // error.
        response.ending = TestHttpResponse::Ending::CutShort;
        return response;
    });
    const auto reply = get(m_server->url(QStringLiteral("/cut")));
    QVERIFY(reply->error() != QNetworkReply::NoError);
}

QTEST_GUILESS_MAIN(TestTestHttpServer)
#include "tst_testhttpserver.moc"
