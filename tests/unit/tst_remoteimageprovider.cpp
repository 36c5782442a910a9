#include "platform/images/ImageSourcePolicy.h"
#include "platform/images/RemoteImageProvider.h"
#include "support/TestHttpServer.h"
#include "support/TestPictures.h"

#include <QImage>
#include <QNetworkAccessManager>
#include <QQuickTextureFactory>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

class TestRemoteImageProvider : public QObject
{
    Q_OBJECT

private slots:
    void signedAddressesBecomeOpaqueSources();
    void picturesArriveScaledAndFailuresAreEmpty();
};

void TestRemoteImageProvider::signedAddressesBecomeOpaqueSources()
{
    const QUrl cover(u"https://nd.example/rest/getCoverArt.view?u=alice&t=0123456789abcdef&s=salt12345678&id=1"_s);
    const QUrl source = RemoteImageProvider::sourceFor(cover);
    QCOMPARE(source.scheme(), u"image"_s);
    QCOMPARE(source.host(), u"remote"_s);
    // Neither the signed query values nor the host may appear in the source handed to the image
    // layer.
    QVERIFY(!source.toString().contains(u"0123456789abcdef"_s));
    QVERIFY(!source.toString().contains(u"nd.example"_s));
    // The key is the source's path without its leading slash, and it maps back to the full
    // original address.
    QCOMPARE(RemoteImageProvider::addressFor(source.path().mid(1)), std::optional(cover));
    // The same address always gives the same source, so repeated requests share one key.
    QCOMPARE(RemoteImageProvider::sourceFor(cover), source);
    QVERIFY(ImageSourcePolicy::isAllowed(source));

    const QUrl local = QUrl::fromLocalFile(u"/tmp/cover.jpg"_s);
    // A local file is not remote, so it passes through unchanged.
    QCOMPARE(RemoteImageProvider::sourceFor(local), local);
    // A key that sourceFor never produced gives std::nullopt.
    QVERIFY(!RemoteImageProvider::addressFor(u"unknown"_s));
}

void TestRemoteImageProvider::picturesArriveScaledAndFailuresAreEmpty()
{
    // A 40 by 20 picture in a single colour, so any pixel of the scaled result can be checked.
    const QByteArray png = TestPictures::png(QSize(40, 20), Qt::blue);

    TestHttpServer server;
    QVERIFY(server.listen());
    server.route("GET", u"/cover.png"_s, [png](const TestHttpRequest &) {
        return TestHttpResponse::text(200, png, "image/png");
    });
    QNetworkAccessManager network;
    RemoteImageProvider provider(network);

    // The key is derived through sourceFor, which is how the provider learns the address behind
    // it. A timeout returns a 1 by 1 image, which is not null, so a hang fails both checks below
    // instead of passing the null check.
    const auto load = [&provider](const QUrl &address, const QSize &size) {
        const QString key = RemoteImageProvider::sourceFor(address).path().mid(1);
        std::unique_ptr<QQuickImageResponse> response(provider.requestImageResponse(key, size));
        QSignalSpy finished(response.get(), &QQuickImageResponse::finished);
        if (!finished.wait(10000))
            return QImage(1, 1, QImage::Format_Mono);
        std::unique_ptr<QQuickTextureFactory> factory(response->textureFactory());
        return factory ? factory->image() : QImage();
    };
    const QImage scaled = load(server.url(u"/cover.png"_s), QSize(10, 10));
    // Scaling 40 by 20 into a 10 by 10 box keeps the aspect ratio, which gives 10 by 5.
    QCOMPARE(scaled.size(), QSize(10, 5));
    QCOMPARE(scaled.pixelColor(2, 2), QColor(Qt::blue));
    // A path the server has no route for still finishes the response, but with an empty image.
    QVERIFY(load(server.url(u"/missing.png"_s), QSize()).isNull());
}

QTEST_MAIN(TestRemoteImageProvider)
#include "tst_remoteimageprovider.moc"
