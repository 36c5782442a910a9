/*
 * Tests the image cropper in two layers: CropGeometry's arithmetic for the crop window, the drawn
 * size, settling, zooming about a point and the crop rectangle, then ImageCropperViewModel on
 * files written into the fixture's home. The view model loads a file on the global thread pool, so
 * tests wait on isReady or isLoading before using it. Gestures change scale and offset,
 * dragFinished settles them, and finish hands the crop to the theme service held by
 * AppearanceFixture. Geometry is in screen units, with the picture's centre placed at the offset
 * from the area's centre.
 */
#include "services/theme/ThemeService.h"
#include "support/AppearanceFixture.h"
#include "support/TestPictures.h"
#include "viewmodels/appearance/CropGeometry.h"
#include "viewmodels/appearance/ImageCropperViewModel.h"

#include <QFile>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

namespace {

bool inside(const QRectF &inner, const QRectF &outer)
{
    // The slack absorbs floating-point rounding, so an edge that lands exactly on another still
    // counts as inside.
    constexpr double kSlack = 1e-9;
    return inner.left() >= outer.left() - kSlack && inner.top() >= outer.top() - kSlack
        && inner.right() <= outer.right() + kSlack && inner.bottom() <= outer.bottom() + kSlack;
}

// A picture stored on its side: its left half red and its right half blue. Turned a quarter clockwise
// for display, red is on top.
QImage sidewaysPicture()
{
    // Stored 300 wide and 200 high, so the upright picture is 200 × 300.
    QImage image(300, 200, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(0, 0, 150, 200, Qt::red);
    painter.fillRect(150, 0, 150, 200, Qt::blue);
    return image;
}

} // namespace

// The cropper's arithmetic (window, fill, settle, zoom, crop rectangle) and the cropper itself on
// real files: orientation applied, gestures, and the crop that reaches the theme service.
class TestImageCropper : public QObject
{
    Q_OBJECT

private slots:
    void windowKeepsTheAreaShapeAndStaysVisible_data();
    void windowKeepsTheAreaShapeAndStaysVisible();
    void settleCoversTheWindowOrCentres_data();
    void settleCoversTheWindowOrCentres();
    void cropRectangleIsWhatTheWindowShows_data();
    void cropRectangleIsWhatTheWindowShows();
    void wheelZoomKeepsThePointUnderThePointer();
    void pinchesContinueAndStayWithinLimits();
    void dragSpringsBackToCoverTheWindow();
    void rotatedPhotoIsCroppedUprightIntoTheTheme();
    void brokenFileIsRefusedInChinese();

private:
    QString write(const QString &name, const QByteArray &bytes);
    // Supplies the theme service and a home directory for the written files.
    AppearanceFixture m_fixture;
};

QString TestImageCropper::write(const QString &name, const QByteArray &bytes)
{
    // Returns an empty path when the file cannot be written.
    const QString path = m_fixture.home().filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

void TestImageCropper::windowKeepsTheAreaShapeAndStaysVisible_data()
{
    QTest::addColumn<QSizeF>("area");
    QTest::addRow("portrait window") << QSizeF(430, 900);
    QTest::addRow("phone-sized") << QSizeF(390, 760);
    QTest::addRow("landscape window") << QSizeF(1200, 700);
    QTest::addRow("square") << QSizeF(600, 600);
}

void TestImageCropper::windowKeepsTheAreaShapeAndStaysVisible()
{
    QFETCH(QSizeF, area);
    // A 3000 × 4000 photo, with the area taken from the data row.
    const CropGeometry geometry(area, QSizeF(3000, 4000));
    const QSizeF window = geometry.cropWindow();
    QVERIFY(qAbs(window.width() / window.height() - area.width() / area.height()) < 1e-9);
    // The window is at most 85% of the area's width.
    QVERIFY(window.width() <= area.width() * 0.85 + 1e-9);
    // The whole window lies in the visible image area, so every part cropped was seen.
    QVERIFY(window.height() < geometry.imageArea().height());
    // The image area is the full width and 75% of the height; for 390 × 760 that is 390 × 570.
    QCOMPARE(geometry.imageArea(), QSizeF(area.width(), area.height() * 0.75));
}

void TestImageCropper::settleCoversTheWindowOrCentres_data()
{
    QTest::addColumn<QSizeF>("image");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QPointF>("offset");

    QTest::addRow("pulled far right at zoom 1") << QSizeF(3000, 4000) << 1.0 << QPointF(500, 0);
    QTest::addRow("pulled up and left at zoom 2") << QSizeF(3000, 4000) << 2.0 << QPointF(-900, -900);
    QTest::addRow("inside the slack stays") << QSizeF(3000, 4000) << 2.0 << QPointF(60, -40);
    QTest::addRow("wide panorama") << QSizeF(8000, 1000) << 1.0 << QPointF(-5000, 300);
    QTest::addRow("at the highest zoom") << QSizeF(1000, 1000) << 5.0 << QPointF(3000, 3000);
}

void TestImageCropper::settleCoversTheWindowOrCentres()
{
    QFETCH(QSizeF, image);
    QFETCH(double, scale);
    QFETCH(QPointF, offset);
    const CropGeometry geometry(QSizeF(390, 760), image);
    const QPointF settled = geometry.settled(offset, scale);
    const QSizeF drawn = geometry.drawnSize(scale);
    const QSizeF window = geometry.cropWindow();
    // The picture is drawn centred on the settled offset, and the window is centred on the origin.
    const QRectF drawnRect(settled.x() - drawn.width() / 2, settled.y() - drawn.height() / 2, drawn.width(), drawn.height());
    const QRectF windowRect(-window.width() / 2, -window.height() / 2, window.width(), window.height());
    // After settling, the picture covers the whole window.
    QVERIFY(inside(windowRect, drawnRect));
    // Within the slack nothing moves.
    if (inside(windowRect, drawnRect.translated(offset - settled)))
        QCOMPARE(settled, offset);
    // Settling a settled offset leaves it unchanged.
    QCOMPARE(geometry.settled(settled, scale), settled);
}

void TestImageCropper::cropRectangleIsWhatTheWindowShows_data()
{
    QTest::addColumn<QSizeF>("image");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QPointF>("offset");
    QTest::addColumn<QRectF>("expected");

    // Area 390 × 760: image area 390 × 570, window 277.904… × 541.5 (0.95 of the visible height).
    // A 3000 × 4000 photo is drawn at f = 0.1425.
    const double f = 570.0 / 4000;
    // 541.5 × 390 / 760 ≈ 277.9.
    const QSizeF window(541.5 * 390 / 760, 541.5);
    // At zoom 1 one screen unit is 1/f ≈ 7.02 photo pixels, so the window covers about 1950.2 ×
    // 3800 pixels centred on (1500, 2000), giving x ≈ 524.9 and y = 100.
    QTest::addRow("untouched: the centred window at zoom 1")
        << QSizeF(3000, 4000) << 1.0 << QPointF()
        << QRectF(1500 - window.width() / 2 / f, 2000 - window.height() / 2 / f, window.width() / f, window.height() / f);
    // At zoom 2 the covered size halves, and moving the picture right by 60 and up by 40 moves the
    // crop left by 60 / (2f) ≈ 210.5 and down by 40 / (2f) ≈ 140.4 pixels.
    QTest::addRow("zoom 2, moved right and up")
        << QSizeF(3000, 4000) << 2.0 << QPointF(60, -40)
        << QRectF(1500 - window.width() / 4 / f - 60 / (2 * f), 2000 - window.height() / 4 / f + 40 / (2 * f),
                  window.width() / (2 * f), window.height() / (2 * f));
    // An offset past the picture's edge (never left so by a gesture) is cut at the edge: no band
    // outside the picture is taken.
    QTest::addRow("past the left edge") << QSizeF(3000, 4000) << 1.0 << QPointF(100, 0)
                                        << QRectF(0, 2000 - window.height() / 2 / f,
                                                  1500 + window.width() / 2 / f - 100 / f, window.height() / f);
    // An offset of 400 shifts the crop 400 / f ≈ 2807 pixels left, so its right edge at about
    // 2475.1 − 2807 lies left of the picture and nothing is left.
    QTest::addRow("wholly beside the picture") << QSizeF(3000, 4000) << 1.0 << QPointF(400, 0) << QRectF();
}

void TestImageCropper::cropRectangleIsWhatTheWindowShows()
{
    QFETCH(QSizeF, image);
    QFETCH(double, scale);
    QFETCH(QPointF, offset);
    QFETCH(QRectF, expected);
    const QRectF rect = CropGeometry(QSizeF(390, 760), image).cropRect(scale, offset);
    // The 1e-6 tolerance allows for rounding; on failure the message prints the rectangle actually
    // returned.
    QVERIFY2(qAbs(rect.x() - expected.x()) < 1e-6 && qAbs(rect.y() - expected.y()) < 1e-6
                 && qAbs(rect.width() - expected.width()) < 1e-6 && qAbs(rect.height() - expected.height()) < 1e-6,
             qPrintable(QStringLiteral("%1,%2 %3×%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height())));
    // Every crop rectangle, even a cut one, stays within the image bounds.
    QVERIFY(inside(rect, QRectF(QPointF(), image)));
}

void TestImageCropper::wheelZoomKeepsThePointUnderThePointer()
{
    const QPointF pointer(80, -50);
    const QPointF offset(20, 10);
    const double scale = 1.5;
    const double newScale = 2.4;
    // The point under the pointer stays put: after = pointer − (pointer − offset) × newScale /
    // scale = (80, −50) − (60, −60) × 1.6 = (−16, 46).
    const QPointF after = CropGeometry::zoomedAbout(offset, scale, newScale, pointer);
    // The picture's point under the pointer, in unzoomed units from the picture's centre.
    QCOMPARE((pointer - offset) / scale, (pointer - after) / newScale);
}

void TestImageCropper::pinchesContinueAndStayWithinLimits()
{
    ImageCropperViewModel cropper(m_fixture.service(), QThreadPool::globalInstance());
    cropper.setAreaWidth(390);
    cropper.setAreaHeight(760);
    // A pinch's factor applies to the scale at which the pinch started: 2 first, then after
    // pinchFinished a factor of 1.5 on 2 gives 3.
    cropper.pinchUpdated(2);
    cropper.pinchFinished();
    QCOMPARE(cropper.scale(), 2.0);
    cropper.pinchUpdated(1.5);
    QCOMPARE(cropper.scale(), 3.0);
    cropper.pinchFinished();
    // A factor of 4 on 3 would give 12 and is held at the maximum of 5; a factor of 0.01 on 5 is
    // held at the minimum of 1.
    cropper.pinchUpdated(4);
    QCOMPARE(cropper.scale(), 5.0);
    cropper.pinchFinished();
    cropper.pinchUpdated(0.01);
    QCOMPARE(cropper.scale(), 1.0);
    cropper.pinchFinished();
    // Wheel zoom obeys the same limits: 1200 units down stays at 1, and forty steps of 120 up stop
    // at 5.
    cropper.wheelZoom(-1200, 0, 0);
    QCOMPARE(cropper.scale(), 1.0);
    cropper.wheelZoom(120 * 40, 0, 0);
    QCOMPARE(cropper.scale(), 5.0);
}

void TestImageCropper::dragSpringsBackToCoverTheWindow()
{
    // A 1600 × 600 panorama, much wider than the window's shape.
    const QString path = write(QStringLiteral("横幅.png"), TestPictures::png(QSize(1600, 600), Qt::darkGreen));
    ImageCropperViewModel cropper(m_fixture.service(), QThreadPool::globalInstance());
    cropper.setAreaWidth(390);
    cropper.setAreaHeight(760);
    cropper.setSource(QUrl::fromLocalFile(path));
    QTRY_VERIFY(cropper.isReady());

    // During a drag the offset follows the movement without clamping.
    cropper.dragUpdated(2000, 300);
    QCOMPARE(cropper.offsetX(), 2000.0);
    QVERIFY(!cropper.settling());
    // Releasing starts the settle: x springs back to the largest offset that still covers the
    // window, which is half the slack between the drawn and window widths, and y goes to its own
    // half slack, or to 0 when there is none.
    cropper.dragFinished();
    QVERIFY(cropper.settling());
    const double slack = (cropper.drawnWidth() - cropper.cropWidth()) / 2;
    QCOMPARE(cropper.offsetX(), slack);
    QCOMPARE(cropper.offsetY(), std::max(0.0, (cropper.drawnHeight() - cropper.cropHeight()) / 2));
    // The next drag starts where the settle left the picture.
    cropper.dragUpdated(-10, 0);
    QCOMPARE(cropper.offsetX(), slack - 10);
}

void TestImageCropper::rotatedPhotoIsCroppedUprightIntoTheTheme()
{
    // Orientation 6 is the EXIF value for a picture to be turned a quarter clockwise for display,
    // so the stored red left half becomes the top.
    const QString path = write(QStringLiteral("竖拍.jpg"), TestPictures::jpegWithOrientation(sidewaysPicture(), 6));
    ImageCropperViewModel cropper(m_fixture.service(), QThreadPool::globalInstance());
    QSignalSpy cropped(&cropper, &ImageCropperViewModel::cropped);
    cropper.setAreaWidth(390);
    cropper.setAreaHeight(760);
    cropper.setSource(QUrl::fromLocalFile(path));
    // Loading is asynchronous, and isLoading is already set as soon as the source is set.
    QVERIFY(cropper.isLoading());
    QTRY_VERIFY(cropper.isReady());
    QVERIFY(!cropper.isLoading());
    // Upright: 200 wide, 300 high.
    QCOMPARE(cropper.drawnWidth() / cropper.drawnHeight(), 200.0 / 300.0);

    // Moved all the way down, the window shows the top of the photo: red.
    cropper.dragUpdated(0, 10000);
    cropper.dragFinished();
    const QImage top = cropper.croppedImage();
    // The crop has the area's shape, 390 / 760, within 2%.
    QVERIFY(qAbs(top.width() / double(top.height()) - 390.0 / 760) < 0.02);
    // A point a quarter of the way down the centre column is red, not blue, which shows the
    // orientation was applied before cropping.
    QCOMPARE(QColor(top.pixel(top.width() / 2, top.height() / 4)).red() > 200, true);
    QCOMPARE(QColor(top.pixel(top.width() / 2, top.height() / 4)).blue() < 60, true);

    // finish emits cropped once and stores the crop in the theme service at the size croppedImage
    // returned.
    cropper.finish();
    QCOMPARE(cropped.count(), 1);
    const auto stored = m_fixture.service().customBackgroundImage();
    QVERIFY(stored);
    QCOMPARE(stored->size(), top.size());
    // The stored image's top row is red as well.
    QVERIFY(QColor(stored->pixel(stored->width() / 2, 1)).red() > 200);
}

void TestImageCropper::brokenFileIsRefusedInChinese()
{
    // The bytes are text, not an image.
    const QString path = write(QStringLiteral("坏图.jpg"), QByteArray("这不是图片"));
    // Cleared first, so the last check shows that finish stored nothing.
    m_fixture.service().clearCustomBackgroundImage();
    ImageCropperViewModel cropper(m_fixture.service(), QThreadPool::globalInstance());
    cropper.setAreaWidth(390);
    cropper.setAreaHeight(760);
    cropper.setSource(QUrl::fromLocalFile(path));
    // Loading ends without a picture: the error is given in Chinese and the image source stays
    // empty.
    QTRY_VERIFY(!cropper.isLoading());
    QVERIFY(!cropper.isReady());
    QCOMPARE(cropper.errorText(), QStringLiteral("无法读取这张图片：文件已损坏或不是图片"));
    QVERIFY(cropper.imageSource().isEmpty());
    cropper.finish();
    QVERIFY(!m_fixture.service().customBackgroundImage());
}

QTEST_MAIN(TestImageCropper)
#include "tst_imagecropper.moc"
