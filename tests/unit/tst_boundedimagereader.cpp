/*
 * Tests that BoundedImageReader decodes encoded bytes at an asked size under a Fit mode, refuses
 * pictures whose header declares too many pixels, and keeps each path that turns cover bytes into
 * a QImage bounded. The data-driven slots feed synthetic pictures built by the helpers below.
 * thirds paints three colour bands, so a crop can be checked by reading single pixels, and encoded
 * turns an image into file bytes. The last slot checks that every decode leaves QImageReader's
 * process-wide allocation limit as it found it.
 */
#include "models/Playlist.h"
#include "models/Song.h"
#include "platform/images/BoundedImageReader.h"
#include "platform/images/EncodedImage.h"
#include "platform/images/PlaylistCoverImageProvider.h"
#include "platform/images/PlaylistCoverStore.h"
#include "services/theme/AppearanceImage.h"
#include "support/TestPictures.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QMap>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using Fit = BoundedImageReader::Fit;

namespace {

// Left third red, middle third green, right third blue.
QImage thirds(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    // Integer division sets the band edges. Width 400 gives third = 133, so red covers x 0–132,
    // green 133–265 and blue 266–399. Any remainder from a width that does not divide by three
    // goes to blue.
    const int third = size.width() / 3;
    for (int x = 0; x < size.width(); ++x) {
        const QColor color = x < third ? Qt::red : x < 2 * third ? Qt::green : Qt::blue;
        for (int y = 0; y < size.height(); ++y)
            image.setPixelColor(x, y, color);
    }
    return image;
}

QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    // The buffer writes straight into bytes, so the array holds the whole encoded file once save
    // returns.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// 30 million pixels in a few dozen KB: 120 MB decoded, just under Qt's own allocation limit, so
// only a pixel cap keeps every row that shows it from decoding all of it.
const QByteArray &hugePicture()
{
    // The function-local static is built on first use and shared by every row, so the costly
    // picture is compressed only once.
    static const QByteArray bytes = TestPictures::compressedPng(QSize(6000, 5000));
    return bytes;
}

// Every road by which cover bytes from tags and records become a picture.
using CoverRoad = std::function<QImage(const QByteArray &)>;

const QMap<QString, CoverRoad> &coverRoads()
{
    // Each road returns a null QImage when it refuses the bytes, through value_or(QImage()) or the
    // store's own decode. everyCoverRoadIsBounded can therefore judge every road by isNull alone.
    static const QMap<QString, CoverRoad> roads{
        {QStringLiteral("song's embedded cover"),
         [](const QByteArray &bytes) {
             // Only the artwork bytes, passed last, matter to this road; the other fields just
             // make a valid Song.
             const Song song(Song::Source::MusicFolder, QStringLiteral("s"), QStringLiteral("t"), QString(), QString(), QString(), 1, 0, {},
                             std::nullopt, std::nullopt, std::nullopt, bytes);
             return EncodedImage::decode(song.artworkData()).value_or(QImage());
         }},
        {QStringLiteral("playlist's own cover"),
         [](const QByteArray &bytes) {
             Playlist playlist(QStringLiteral("p"));
             playlist.setCoverImageData(bytes);
             return EncodedImage::decode(playlist.coverImageData()).value_or(QImage());
         }},
        {QStringLiteral("stored appearance picture"),
         [](const QByteArray &bytes) { return AppearanceImage::decode(bytes).value_or(QImage()); }},
        {QStringLiteral("playlist row cover"),
         [](const QByteArray &bytes) {
             // The recipe carries only the bytes, and the decode asks for the store's own picture
             // side.
             return PlaylistCoverStore::decode({bytes, std::nullopt, QString()}, PlaylistCoverStore::kPictureSide);
         }},
    };
    return roads;
}

} // namespace

class TestBoundedImageReader : public QObject
{
    Q_OBJECT

private slots:
    void bytesDecodeAtTheAskedSize_data();
    void bytesDecodeAtTheAskedSize();
    void fillKeepsTheMiddle();
    void hugePictureIsRefusedFromItsHeader();
    void everyCoverRoadIsBounded_data();
    void everyCoverRoadIsBounded();
    void playlistCoverProviderNeverEnlarges_data();
    void playlistCoverProviderNeverEnlarges();
    void decodesLeaveQtsLimitAlone_data();
    void decodesLeaveQtsLimitAlone();
};

void TestBoundedImageReader::bytesDecodeAtTheAskedSize_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("asked");
    QTest::addColumn<Fit>("fit");
    QTest::addColumn<QSize>("expected");

    // 121 bytes that a plain "fill the square" scaling makes 2,016,000 × 168 (1.39 GB).
    const QByteArray strip = TestPictures::png(QSize(12000, 1), Qt::red);
    const QByteArray photo = encoded(thirds(QSize(400, 200)), "PNG");
    const QByteArray small = TestPictures::png(QSize(50, 30), Qt::blue);
    // Fill never enlarges. The strip's 1-pixel height caps the covering square at 1 × 1 instead of
    // scaling it up by 168.
    QTest::addRow("long strip filling a square") << strip << QSize(168, 168) << Fit::Fill << QSize(1, 1);
    // Inside scales the 12000 width down to 168. The height, 1 × 168 / 12000, still keeps one
    // pixel.
    QTest::addRow("long strip inside a square") << strip << QSize(168, 168) << Fit::Inside << QSize(168, 1);
    QTest::addRow("photo filling a square") << photo << QSize(100, 100) << Fit::Fill << QSize(100, 100);
    // A 400 × 200 picture inside 100 × 100 scales by 0.25 to 100 × 50.
    QTest::addRow("photo inside a square") << photo << QSize(100, 100) << Fit::Inside << QSize(100, 50);
    // Fill crops a 50 × 30 picture to its 30-pixel short side rather than scaling it up to 168.
    QTest::addRow("small picture filling is not enlarged") << small << QSize(168, 168) << Fit::Fill << QSize(30, 30);
    QTest::addRow("small picture inside is not enlarged") << small << QSize(168, 168) << Fit::Inside << QSize(50, 30);
    // An empty asked size decodes at the picture's own size, whatever the fit.
    QTest::addRow("no size asked") << small << QSize() << Fit::Fill << QSize(50, 30);
    // Stored 200 × 100 with "turn a quarter": shown 100 × 200.
    QTest::addRow("turned photo filling a tall size")
        << TestPictures::jpegWithOrientation(thirds(QSize(200, 100)), 6) << QSize(40, 80) << Fit::Fill << QSize(40, 80);
}

void TestBoundedImageReader::bytesDecodeAtTheAskedSize()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, asked);
    QFETCH(Fit, fit);
    QFETCH(QSize, expected);

    const BoundedImageReader::Result result = BoundedImageReader::decode(bytes, asked, fit);
    // Success is signalled by an empty error string, not only by a non-null image.
    QVERIFY(result.error.isEmpty());
    QCOMPARE(result.image.size(), expected);
}

// Filling a square from a wide picture cuts its sides evenly: the middle third fills the centre,
// and the outer thirds keep an equal share at each edge.
void TestBoundedImageReader::fillKeepsTheMiddle()
{
    // Scaling 600 × 200 by 0.45 gives 270 × 90. The centred 90 columns (90–179) are exactly the
    // middle band, so the edge pixels are green too.
    const QImage image = BoundedImageReader::decode(encoded(thirds(QSize(600, 200)), "PNG"), QSize(90, 90), Fit::Fill).image;
    QCOMPARE(image.size(), QSize(90, 90));
    QCOMPARE(image.pixelColor(45, 45), QColor(Qt::green));
    QCOMPARE(image.pixelColor(1, 45), QColor(Qt::green));
    QCOMPARE(image.pixelColor(88, 45), QColor(Qt::green));
    // Scaling 240 × 100 by 0.9 gives 216 × 90, with bands at 0–72, 72–144 and 144–216. The crop
    // spans 63–153, leaving 9 red columns on the left and 9 blue on the right, so x = 2 is red and
    // x = 87 is blue.
    const QImage wider = BoundedImageReader::decode(encoded(thirds(QSize(240, 100)), "PNG"), QSize(90, 90), Fit::Fill).image;
    QCOMPARE(wider.pixelColor(2, 45).red(), 255);
    QCOMPARE(wider.pixelColor(87, 45).blue(), 255);
}

void TestBoundedImageReader::hugePictureIsRefusedFromItsHeader()
{
    // 10000 × 9000 in 87 KB, as found in a tag.
    const QByteArray huge = TestPictures::compressedPng(QSize(10000, 9000));
    // The picture stays under 100 KB, so the refusal has to come from the declared size in the
    // header, not from the byte count.
    QVERIFY(huge.size() < 100 * 1024);
    for (const QByteArray &bytes : {huge, hugePicture()}) {
        for (const Fit fit : {Fit::Inside, Fit::Fill}) {
            const BoundedImageReader::Result result = BoundedImageReader::decode(bytes, QSize(168, 168), fit);
            QVERIFY(result.image.isNull());
            // A refusal yields a null image together with a fixed user-facing message.
            QCOMPARE(result.error, QStringLiteral("这张图片太大，无法使用"));
        }
    }
    // The same picture at a size within the cap decodes, at the asked size.
    const QImage fine = BoundedImageReader::decode(TestPictures::compressedPng(QSize(3000, 2000)), QSize(168, 168)).image;
    // 3000 × 2000 is within the cap. The default fit keeps the aspect: scaling by 168/3000 gives
    // 168 × 112.
    QCOMPARE(fine.size(), QSize(168, 112));
}

void TestBoundedImageReader::everyCoverRoadIsBounded_data()
{
    // Each row is named after its road's key, so a failure names the road.
    QTest::addColumn<QString>("road");
    for (const QString &road : coverRoads().keys())
        QTest::addRow("%s", qPrintable(road)) << road;
}

// A hostile picture in a tag or a stored record never reaches a full decode, and a long strip
// never becomes a giant: each road hands on at most a card's size.
void TestBoundedImageReader::everyCoverRoadIsBounded()
{
    QFETCH(QString, road);
    const CoverRoad decode = coverRoads().value(road);

    // The 30-million-pixel picture must come back null from every road.
    QVERIFY(decode(hugePicture()).isNull());
    const QImage strip = decode(TestPictures::png(QSize(12000, 1), Qt::red));
    QVERIFY(!strip.isNull());
    // 2048 is the bound each road must keep to, in both dimensions.
    QVERIFY2(strip.width() <= 2048 && strip.height() <= 2048,
             qPrintable(QStringLiteral("%1 × %2").arg(strip.width()).arg(strip.height())));
    const QImage ordinary = decode(TestPictures::png(QSize(60, 40), Qt::blue));
    QVERIFY(!ordinary.isNull());
    // A blue centre pixel shows that the picture's content was decoded, not merely some image.
    QCOMPARE(ordinary.pixelColor(ordinary.width() / 2, ordinary.height() / 2), QColor(Qt::blue));
}

void TestBoundedImageReader::playlistCoverProviderNeverEnlarges_data()
{
    QTest::addColumn<QSize>("requested");
    QTest::addColumn<QSize>("expected");
    QTest::addRow("row's size") << QSize(56, 56) << QSize(56, 56);
    QTest::addRow("none asked") << QSize() << QSize(168, 168);
    // The stored picture is at most 168 on a side. Each requested dimension is capped on its own,
    // so 4000 × 4000 gives 168 × 168 and 20 × 100000 gives 20 × 168.
    QTest::addRow("larger than the picture") << QSize(4000, 4000) << QSize(168, 168);
    QTest::addRow("tall and wide at once") << QSize(20, 100000) << QSize(20, 168);
}

void TestBoundedImageReader::playlistCoverProviderNeverEnlarges()
{
    QFETCH(QSize, requested);
    QFETCH(QSize, expected);

    PlaylistCoverStore store;
    const PlaylistCoverStore::Recipe recipe{TestPictures::png(QSize(400, 300), Qt::red), std::nullopt, QString()};
    // The first request returns an empty URL and starts building the cover. Only after coverReady
    // does the same request return a source, so this order is required.
    QVERIFY(store.coverSource(QStringLiteral("list"), recipe).isEmpty());
    QSignalSpy ready(&store, &PlaylistCoverStore::coverReady);
    QVERIFY(ready.wait());
    const QUrl source = store.coverSource(QStringLiteral("list"), recipe);
    QVERIFY(!source.isEmpty());

    PlaylistCoverImageProvider provider(store);
    QSize size;
    // mid(1) drops the path's leading slash, leaving the id the provider looks up.
    const QImage image = provider.requestImage(source.path().mid(1), &size, requested);
    QCOMPARE(image.size(), expected);
}

void TestBoundedImageReader::decodesLeaveQtsLimitAlone_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("fromFile");
    QTest::addColumn<qint64>("maxPixels");
    const QByteArray photo = encoded(thirds(QSize(400, 200)), "PNG");
    QTest::addRow("cover from a tag") << photo << false << BoundedImageReader::kMaxCoverPixels;
    // The refused picture must also restore the limit, since refusal ends the decode early.
    QTest::addRow("cover refused from its header") << hugePicture() << false << BoundedImageReader::kMaxCoverPixels;
    QTest::addRow("cover file") << photo << true << BoundedImageReader::kMaxCoverPixels;
    QTest::addRow("picked picture") << photo << true << BoundedImageReader::kMaxPixels;
}

// Qt's allocation limit holds for every picture the process decodes, on any thread: one decode
// that set it to its own cap left every other load, and decodes running beside it, under that.
void TestBoundedImageReader::decodesLeaveQtsLimitAlone()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, fromFile);
    QFETCH(qint64, maxPixels);
    // Snapshot taken before decoding, so the comparison catches a cap left behind by either the
    // file or the bytes path.
    const int limit = QImageReader::allocationLimit();
    if (fromFile) {
        QTemporaryDir folder;
        QFile file(folder.filePath(QStringLiteral("picture.png")));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        file.close();
        BoundedImageReader::read(file.fileName(), QSize(168, 168), Fit::Inside, maxPixels);
    } else {
        BoundedImageReader::decode(bytes, QSize(168, 168), Fit::Inside, maxPixels);
    }
    QCOMPARE(QImageReader::allocationLimit(), limit);
}

QTEST_MAIN(TestBoundedImageReader)
#include "tst_boundedimagereader.moc"
