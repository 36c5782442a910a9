/*
 * QtTest cases cover the decorative cartoon stickers. KawaiiCartoon maps any index, including
 * negative and very large ones, onto a fixed list of 15 image names from which cartoon2 is absent.
 * It draws random images and rotations through an injected RandomSource, whose lambda receives the
 * low and high bounds, so tests can fix every draw. Every cartoon, icon, cassette and app-icon
 * name must resolve to an SVG resource that parses. StickerLayout::floating gives a repeatable
 * layout over an area, clearOf drops stickers that overlap occupied rectangles, and cornerPosition
 * and cornerCentre place a sticker in a corner.
 */
#include "services/theme/KawaiiCartoon.h"
#include "services/theme/KawaiiIcon.h"
#include "viewmodels/components/StickerLayout.h"
#include "services/theme/ThemeService.h"

#include <QFile>
#include <QMetaProperty>
#include <QSvgRenderer>
#include <QTest>

class TestKawaiiDecorations : public QObject
{
    Q_OBJECT

private slots:
    void cartoonAtIndex_data();
    void cartoonAtIndex();
    void randomPicksOnlyListedImages();
    void everyImageNameHasADrawing();
    void floatingLayout_data();
    void floatingLayout();
    void floatingLayoutIsFixedAndWraps();
    void stickersKeepClearOfOccupiedPlaces_data();
    void stickersKeepClearOfOccupiedPlaces();
    void cornerPosition_data();
    void cornerPosition();
};

void TestKawaiiDecorations::cartoonAtIndex_data()
{
    QTest::addColumn<qint64>("index");
    QTest::addColumn<QString>("image");

    QTest::addRow("first") << qint64(0) << "cartoon1";
    // With cartoon2 missing, index 1 gives cartoon3 and index 14, the fifteenth entry, gives
    // cartoon16.
    QTest::addRow("second skips the missing 2") << qint64(1) << "cartoon3";
    QTest::addRow("last") << qint64(14) << "cartoon16";
    QTest::addRow("wraps to the first") << qint64(15) << "cartoon1";
    QTest::addRow("wraps to the second") << qint64(16) << "cartoon3";
    // A negative index gives the image of its absolute value: -1 gives what 1 gives, and -15 wraps
    // like 15 to the first image.
    QTest::addRow("negative mirrors") << qint64(-1) << "cartoon3";
    QTest::addRow("negative wraps") << qint64(-15) << "cartoon1";
    // 1,000,000,007 = 15 × 66,666,667 + 2, so the expectation is the entry at index 2, cartoon4.
    QTest::addRow("large") << qint64(1'000'000'007) << KawaiiCartoon::allImages().at(1'000'000'007 % 15);
}

void TestKawaiiDecorations::cartoonAtIndex()
{
    QFETCH(qint64, index);
    QFETCH(QString, image);
    QCOMPARE(KawaiiCartoon::at(index), image);
}

void TestKawaiiDecorations::randomPicksOnlyListedImages()
{
    const QStringList images = KawaiiCartoon::allImages();
    QCOMPARE(images.size(), 15);
    QVERIFY(!images.contains(QStringLiteral("cartoon2")));

    // The draw covers [0, count]: its very top must still land on the last image, not past it.
    for (const double drawn : {0.0, 7.5, 14.999, 15.0}) {
        const KawaiiCartoon cartoon(RandomSource([drawn](double, double) { return drawn; }));
        QVERIFY(images.contains(cartoon.random()));
    }
    // A source that returns its upper bound must still give the last image, and one that returns
    // its lower bound gives -10 for randomRotation(10), so the rotation range starts at the
    // negated argument.
    const KawaiiCartoon top(RandomSource([](double, double high) { return high; }));
    QCOMPARE(top.random(), QStringLiteral("cartoon16"));
    const KawaiiCartoon tilted(RandomSource([](double low, double) { return low; }));
    QCOMPARE(tilted.randomRotation(10), -10.0);
}

void TestKawaiiDecorations::everyImageNameHasADrawing()
{
    QStringList sources;
    for (const QString &image : KawaiiCartoon::allImages())
        sources << KawaiiCartoon::source(image);
    const QMetaObject &icons = KawaiiIcon::staticMetaObject;
    KawaiiIcon icon;
    // Subtracting propertyOffset counts only the icon class's own properties: 32 of them, each
    // read from a default-constructed icon as a file name.
    QCOMPARE(icons.propertyCount() - icons.propertyOffset(), 32);
    for (int i = icons.propertyOffset(); i < icons.propertyCount(); ++i)
        sources << KawaiiIcon::source(icons.property(i).read(&icon).toString());
    // These three names differ from their property names in case or wording, so they are checked
    // outright.
    QCOMPARE(icon.property("loopAll").toString(), QStringLiteral("loopall"));
    QCOMPARE(icon.property("sequential").toString(), QStringLiteral("sequentialPlay"));
    QCOMPARE(icon.property("equalizer").toString(), QStringLiteral("Equalizer"));
    int cassettes = 0;
    // Only cassette styles with a non-empty image name have a drawing, and exactly 5 are expected.
    for (const AppearanceChoice &style : ThemeService::cassetteStyleChoices()) {
        if (!style.imageName.isEmpty()) {
            sources << QStringLiteral("qrc:/Lyrabox/resources/cassette/%1.svg").arg(style.imageName);
            ++cassettes;
        }
    }
    QCOMPARE(cassettes, 5);
    for (const QString &name : {QStringLiteral("AppIcon11"), QStringLiteral("AppIcon22"), QStringLiteral("AppIcon33"),
                                QStringLiteral("AppIcon44")})
        sources << QStringLiteral("qrc:/Lyrabox/resources/appicon/%1.svg").arg(name);

    for (const QString &source : std::as_const(sources)) {
        const QString path = source.mid(3); // "qrc:/x" is the resource ":/x"
        // Each file must be present in the compiled resources and load as a valid SVG; the failure
        // message is the source string.
        QVERIFY2(QFile::exists(path), qPrintable(source));
        QVERIFY2(QSvgRenderer(path).isValid(), qPrintable(source));
    }
}

void TestKawaiiDecorations::floatingLayout_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<double>("xFraction");
    QTest::addColumn<double>("yFraction");
    QTest::addColumn<double>("size");
    QTest::addColumn<double>("rotation");
    QTest::addColumn<QString>("image");

    // All rows use a 400×800 area. Sticker 0 sits at the middle of the bottom edge with size 55
    // and rotation -15, and the others are fixed values the layout must reproduce.
    QTest::addRow("0 at the middle of the bottom edge") << 0 << 0.5 << 1.0 << 55.0 << -15.0 << "cartoon1";
    QTest::addRow("1") << 1 << 0.0287 << 0.2177 << 79.92 << 2.0 << "cartoon3";
    QTest::addRow("2") << 2 << 0.185 << 0.3188 << 50.95 << -11.0 << "cartoon4";
    QTest::addRow("3") << 3 << 0.7608 << 0.9869 << 30.74 << 6.0 << "cartoon5";
    QTest::addRow("4") << 4 << 0.9892 << 0.1313 << 63.0 << -7.0 << "cartoon6";
    QTest::addRow("5") << 5 << 0.5662 << 0.4295 << 77.96 << 10.0 << "cartoon7";
}

void TestKawaiiDecorations::floatingLayout()
{
    QFETCH(int, index);
    QFETCH(double, xFraction);
    QFETCH(double, yFraction);
    QFETCH(double, size);
    QFETCH(double, rotation);
    QFETCH(QString, image);

    const QSizeF area(400, 800);
    const QList<StickerPlacement> stickers = StickerLayout::floating(6, area);
    QCOMPARE(stickers.size(), 6);
    const StickerPlacement &sticker = stickers.at(index);
    // A fraction tolerance of 0.0005 is 0.2 px across and 0.4 px down in this area; rotation, the
    // 0.3 opacity and the image must match exactly.
    QVERIFY2(qAbs(sticker.x / area.width() - xFraction) < 0.0005, qPrintable(QString::number(sticker.x)));
    QVERIFY2(qAbs(sticker.y / area.height() - yFraction) < 0.0005, qPrintable(QString::number(sticker.y)));
    QVERIFY2(qAbs(sticker.size - size) < 0.01, qPrintable(QString::number(sticker.size)));
    QCOMPARE(sticker.rotation, rotation);
    QCOMPARE(sticker.opacity, 0.3);
    QCOMPARE(sticker.imageName, image);
}

void TestKawaiiDecorations::floatingLayoutIsFixedAndWraps()
{
    QVERIFY(StickerLayout::floating(0, QSizeF(300, 300)).isEmpty());
    const QList<StickerPlacement> sixteen = StickerLayout::floating(16, QSizeF(300, 500));
    QCOMPARE(sixteen.size(), 16);
    // The 16th sticker wraps back to cartoon1 but must not sit on the first one's spot.
    QCOMPARE(sixteen.at(15).imageName, QStringLiteral("cartoon1"));
    QVERIFY(sixteen.at(15).x != sixteen.at(0).x || sixteen.at(15).y != sixteen.at(0).y);
    // A second call with the same arguments gives identical positions, so the layout draws nothing
    // at random.
    const QList<StickerPlacement> again = StickerLayout::floating(16, QSizeF(300, 500));
    for (int i = 0; i < 16; ++i) {
        QCOMPARE(again.at(i).x, sixteen.at(i).x);
        QCOMPARE(again.at(i).y, sixteen.at(i).y);
        QVERIFY(sixteen.at(i).size >= 30 && sixteen.at(i).size <= 80);
        QVERIFY(sixteen.at(i).rotation >= -15 && sixteen.at(i).rotation <= 15);
    }
    // floatingPlacements wraps the same layout in QVariants for QML and takes width and height
    // separately.
    const QVariantList forQml = StickerLayout::floatingPlacements(3, 300, 500);
    QCOMPARE(forQml.size(), 3);
    QCOMPARE(forQml.at(1).value<StickerPlacement>().imageName, QStringLiteral("cartoon3"));
}

void TestKawaiiDecorations::stickersKeepClearOfOccupiedPlaces_data()
{
    // A sticker of side 40 centred at 100,100 (80..120 when straight), beside a second one far off.
    QTest::addColumn<double>("rotation");
    QTest::addColumn<QRectF>("occupied");
    QTest::addColumn<bool>("kept");

    QTest::addRow("nothing near") << 0.0 << QRectF(0, 0, 50, 50) << true;
    QTest::addRow("a text under its middle") << 0.0 << QRectF(95, 95, 10, 4) << false;
    QTest::addRow("a wide row across it") << 0.0 << QRectF(0, 110, 400, 60) << false;
    // A rectangle starting at x = 120 only touches the straight sticker's right edge, and that
    // does not count as overlap.
    QTest::addRow("a button touching its edge") << 0.0 << QRectF(120, 90, 30, 20) << true;
    // At 45° the axis-aligned bounds of the turned square reach 100 ± 20√2, about 71.7 to 128.3,
    // so a rectangle from 121,121 overlaps them; straight, the bounds end at 120.
    QTest::addRow("a corner it reaches only when turned") << 45.0 << QRectF(121, 121, 10, 10) << false;
    QTest::addRow("the same corner when straight") << 0.0 << QRectF(121, 121, 10, 10) << true;
}

void TestKawaiiDecorations::stickersKeepClearOfOccupiedPlaces()
{
    QFETCH(double, rotation);
    QFETCH(QRectF, occupied);
    QFETCH(bool, kept);

    StickerPlacement sticker;
    sticker.x = 100;
    sticker.y = 100;
    sticker.size = 40;
    sticker.rotation = rotation;
    sticker.imageName = QStringLiteral("cartoon1");
    StickerPlacement faraway = sticker;
    faraway.x = 380;
    faraway.y = 700;
    faraway.imageName = QStringLiteral("cartoon3");

    // The second occupied rectangle is far from both stickers. The far sticker survives every row
    // and the order is kept, so it is always last.
    const QList<StickerPlacement> clear = StickerLayout::clearOf({sticker, faraway}, {occupied, QRectF(0, 0, 10, 10)});
    QCOMPARE(clear.size(), kept ? 2 : 1);
    QCOMPARE(clear.constLast().imageName, QStringLiteral("cartoon3"));
    if (kept)
        QCOMPARE(clear.constFirst().imageName, QStringLiteral("cartoon1"));
}

void TestKawaiiDecorations::cornerPosition_data()
{
    QTest::addColumn<StickerLayout::Corner>("corner");
    QTest::addColumn<QPointF>("centre");

    // In a 300×200 area with size 40, the centre lies 40/3 in from each edge it touches. Both
    // helpers, one taking a QSizeF and one taking width and height, must give that point.
    QTest::addRow("top leading") << StickerLayout::TopLeading << QPointF(40.0 / 3, 40.0 / 3);
    QTest::addRow("top trailing") << StickerLayout::TopTrailing << QPointF(300 - 40.0 / 3, 40.0 / 3);
    QTest::addRow("bottom leading") << StickerLayout::BottomLeading << QPointF(40.0 / 3, 200 - 40.0 / 3);
    QTest::addRow("bottom trailing") << StickerLayout::BottomTrailing << QPointF(300 - 40.0 / 3, 200 - 40.0 / 3);
}

void TestKawaiiDecorations::cornerPosition()
{
    QFETCH(StickerLayout::Corner, corner);
    QFETCH(QPointF, centre);
    QCOMPARE(StickerLayout::cornerPosition(corner, QSizeF(300, 200), 40), centre);
    QCOMPARE(StickerLayout::cornerCentre(corner, 300, 200, 40), centre);
}

QTEST_GUILESS_MAIN(TestKawaiiDecorations)
#include "tst_kawaiidecorations.moc"
