#include "models/Song.h"
#include "services/player/NowPlayingArtworkLoader.h"
#include "support/TestPictures.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QNetworkAccessManager>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

class TestNowPlayingArtworkLoader : public QObject
{
    Q_OBJECT

private slots:
    void coverFileIsNamedAfterItsKind_data();
    void coverFileIsNamedAfterItsKind();
    void cacheThatCannotBeMadeIsSaidOnce();
};

void TestNowPlayingArtworkLoader::coverFileIsNamedAfterItsKind_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("extension");

    QImage picture(24, 16, QImage::Format_RGB32);
    picture.fill(Qt::darkYellow);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPEG");
    QTest::addRow("jpeg") << jpeg << "jpeg";
    QTest::addRow("png") << TestPictures::png(QSize(24, 16), Qt::darkCyan) << "png";
}

// The desktop's media controls tell a cover file's kind by its extension: a name that ends in a
// dot shows no cover on some of them.
void TestNowPlayingArtworkLoader::coverFileIsNamedAfterItsKind()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, extension);

    QTemporaryDir caches;
    QNetworkAccessManager network;
    NowPlayingArtworkLoader loader(network, caches.path());
    const Song song(Song::Source::MusicFolder, QStringLiteral("song"), QStringLiteral("t"), QString(), QString(), QStringLiteral("webdav_x"), 1, 0, {},
                    std::nullopt, std::nullopt, std::nullopt, bytes);

    const std::optional<QUrl> file = loader.artworkFor(song);
    QVERIFY(file && file->isLocalFile());
    const QFileInfo info(file->toLocalFile());
    QCOMPARE(info.suffix(), extension);
    QVERIFY(info.completeBaseName().size() >= 32);
    QCOMPARE(QImage(info.filePath()).size(), QSize(24, 16));
}

// A home that cannot be written: every cover finds no cache folder, and the console says so once,
// not once per cover.
void TestNowPlayingArtworkLoader::cacheThatCannotBeMadeIsSaidOnce()
{
    QTemporaryDir home;
    QFile blocking(home.filePath(QStringLiteral("cache")));
    QVERIFY(blocking.open(QIODevice::WriteOnly));
    blocking.close();
    const QString caches = home.filePath(QStringLiteral("cache/NowPlaying"));
    QNetworkAccessManager network;
    NowPlayingArtworkLoader loader(network, caches);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^⚠️ 无法创建文件夹: .*/cache/NowPlaying$")));
    QTest::failOnWarning(QRegularExpression(QStringLiteral("无法创建文件夹")));
    for (const QString &id : {QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")}) {
        const Song song(Song::Source::MusicFolder, id, QStringLiteral("t"), QString(), QString(), QString(), 1, 0, {},
                        std::nullopt, std::nullopt, std::nullopt, TestPictures::png(QSize(8, 8), Qt::red));
        QCOMPARE(loader.artworkFor(song), std::nullopt);
    }
}

QTEST_MAIN(TestNowPlayingArtworkLoader)
#include "tst_nowplayingartworkloader.moc"
