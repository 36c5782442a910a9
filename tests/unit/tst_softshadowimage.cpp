#include "platform/images/SoftShadowImageProvider.h"

#include <QTest>

#include <algorithm>
#include <cmath>

using Glow = SoftShadowImageProvider::Glow;

namespace {

// What the glow effect computed at a pixel whose centre lies `dx` and `dy` points from the
// nearer edges of the glow's area: the two smoothstep ramps multiplied, then strengthened near
// the plate by the spread, as the share of the glow's colour.
double expectedStrength(const Glow &glow, double dx, double dy)
{
    const double ramp = SoftShadowImageProvider::ramp(glow);
    const auto step = [ramp](double d) {
        const double t = std::clamp(d / ramp, 0.0, 1.0);
        return t * t * (3 - 2 * t);
    };
    const double low = glow.spread / 2;
    const double kept = std::clamp((step(dx) * step(dy) - low) / (1 - 2 * low), 0.0, 1.0);
    return kept * kept;
}

} // namespace

// The glow of a themed plate, drawn once as a picture: the values the glow effect computed at
// every pixel and every frame, with a long side kept at its shortest so that plates of any length
// share one picture.
class TestSoftShadowImage : public QObject
{
    Q_OBJECT

private slots:
    void picturesHoldTheGlow_data();
    void picturesHoldTheGlow();
    void rowsOfAnyWidthShareOnePicture();
    void anAddressItCannotReadDrawsNothing_data();
    void anAddressItCannotReadDrawsNothing();
};

void TestSoftShadowImage::picturesHoldTheGlow_data()
{
    QTest::addColumn<Glow>("glow");
    QTest::addColumn<QSize>("pictureSize");
    // A row card: both sides longer than their ramps, so both are drawn at their shortest.
    QTest::addRow("row card") << Glow{352 + 2 * 16, 70 + 2 * 16, 4, 12 + 4, 0.1, QColor::fromRgbF(0.9f, 0.2f, 0.4f, 0.15f)}
                              << QSize(2 * 36 + 1, 2 * 36 + 1);
    // A round disc: the ramps meet in the middle, so the picture is the glow's whole area.
    QTest::addRow("round disc") << Glow{70 + 2 * 41, 70 + 2 * 41, 6, 35 + 6, 0.1, QColor::fromRgbF(0, 0, 0, 0.3f)}
                                << QSize(152, 152);
    // A tall, narrow plate: only its height is drawn at its shortest.
    QTest::addRow("narrow plate") << Glow{20 + 2 * 14, 300 + 2 * 14, 4, 10, 0.1, QColor::fromRgbF(1, 1, 1, 0.8f)}
                                  << QSize(48, 2 * 24 + 1);
}

void TestSoftShadowImage::picturesHoldTheGlow()
{
    QFETCH(Glow, glow);
    QFETCH(QSize, pictureSize);
    const QImage picture = SoftShadowImageProvider::render(glow);
    QCOMPARE(picture.size(), pictureSize);
    QCOMPARE(picture.format(), QImage::Format_ARGB32_Premultiplied);

    const double ramp = SoftShadowImageProvider::ramp(glow);
    const auto distance = [ramp](int pixel, int pixels, double length) {
        // A side drawn at its shortest: its middle pixel stands for the flat part.
        if (pixels < length && pixel == pixels / 2)
            return ramp;
        const double centre = pixel + 0.5;
        return pixels < length ? std::min(centre, pixels - centre) : std::min(centre, length - centre);
    };
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const double strength = expectedStrength(glow, distance(x, picture.width(), glow.width),
                                                     distance(y, picture.height(), glow.height));
            const QRgb pixel = picture.pixel(x, y);
            const double alpha = glow.color.alphaF() * strength;
            // Premultiplied, to within the rounding of one step of eight bits.
            QVERIFY2(std::abs(qAlpha(pixel) - alpha * 255) <= 1 && std::abs(qRed(pixel) - glow.color.redF() * alpha * 255) <= 1
                         && std::abs(qBlue(pixel) - glow.color.blueF() * alpha * 255) <= 1,
                     qPrintable(QStringLiteral("pixel %1,%2").arg(x).arg(y)));
        }
    }
    // Nothing at the outer corner; full strength in the middle where the ramps leave room for it.
    QCOMPARE(qAlpha(picture.pixel(0, 0)), 0);
    if (2 * ramp < std::min(glow.width, glow.height))
        QCOMPARE(qAlpha(picture.pixel(picture.width() / 2, picture.height() / 2)), qRound(glow.color.alphaF() * 255));
}

void TestSoftShadowImage::rowsOfAnyWidthShareOnePicture()
{
    const QColor tint(230, 51, 102, 38);
    const QString narrow = SoftShadowImageProvider::source({300, 102, 4, 16, 0.1, tint});
    const QString wide = SoftShadowImageProvider::source({700, 102, 4, 16, 0.1, tint});
    QCOMPARE(wide, narrow);
    QVERIFY(narrow.startsWith(QStringLiteral("image://softshadow/")));
    // Another colour or a disc too small to stretch is another picture.
    QVERIFY(SoftShadowImageProvider::source({300, 102, 4, 16, 0.1, Qt::black}) != narrow);
    QVERIFY(SoftShadowImageProvider::source({60, 60, 4, 16, 0.1, tint})
            != SoftShadowImageProvider::source({62, 62, 4, 16, 0.1, tint}));

    // The address draws the picture it stands for.
    SoftShadowImageProvider provider;
    QSize size;
    const QImage served = provider.requestImage(narrow.mid(QStringLiteral("image://softshadow/").size()), &size, {});
    QCOMPARE(served, SoftShadowImageProvider::render({300, 102, 4, 16, 0.1, tint}));
    QCOMPARE(size, served.size());
}

void TestSoftShadowImage::anAddressItCannotReadDrawsNothing_data()
{
    QTest::addColumn<QString>("id");
    QTest::addRow("empty") << QString();
    QTest::addRow("too few values") << QStringLiteral("0,0,4,16,26e63366");
    QTest::addRow("not a colour") << QStringLiteral("0,0,4,16,0.1,pink");
    QTest::addRow("no ramp") << QStringLiteral("0,0,0,0,0.1,26e63366");
    QTest::addRow("larger than any screen") << QStringLiteral("100000,100000,4,16,0.1,26e63366");
}

void TestSoftShadowImage::anAddressItCannotReadDrawsNothing()
{
    QFETCH(QString, id);
    SoftShadowImageProvider provider;
    QSize size;
    const QImage image = provider.requestImage(id, &size, {});
    QCOMPARE(size, QSize(1, 1));
    QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
}

QTEST_GUILESS_MAIN(TestSoftShadowImage)
#include "tst_softshadowimage.moc"
