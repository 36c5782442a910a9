#pragma once

#include "viewmodels/appearance/CropGeometry.h"

#include <QImage>
#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <memory>

class SharedPictures;
class ThemeService;
class QThreadPool;

// The image cropper's state: the picked picture file is decoded on the thread pool (size-limited by
// BoundedImageReader, its orientation applied), then the user zooms and moves it under the crop
// window, and "完成" hands the part under the window to ThemeService as the current theme's
// now-playing background.
//
// Gestures: a pinch zooms from the zoom at which the last one ended, a drag moves from where the
// last one ended, a wheel step zooms about the pointer; the end of each settles the offset
// (CropGeometry::settled). Zoom stays within 1 … 5. The QML view sets the area's size, draws the
// picture at drawnWidth × drawnHeight moved by (offsetX, offsetY) from the image area's centre,
// and animates only while `settling` is true. Main thread.
class ImageCropperViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The picked file; assigning it starts reading it.
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY stateChanged)
    Q_PROPERTY(bool isReady READ isReady NOTIFY stateChanged)
    // Why the file cannot be used (Chinese), or empty.
    Q_PROPERTY(QString errorText READ errorText NOTIFY stateChanged)
    // image://cropper/… of the decoded picture, or empty.
    Q_PROPERTY(QUrl imageSource READ imageSource NOTIFY stateChanged)
    // The cropper's area, in points.
    Q_PROPERTY(double areaWidth READ areaWidth WRITE setAreaWidth NOTIFY geometryChanged)
    Q_PROPERTY(double areaHeight READ areaHeight WRITE setAreaHeight NOTIFY geometryChanged)
    Q_PROPERTY(double imageAreaHeight READ imageAreaHeight NOTIFY geometryChanged)
    Q_PROPERTY(double cropWidth READ cropWidth NOTIFY geometryChanged)
    Q_PROPERTY(double cropHeight READ cropHeight NOTIFY geometryChanged)
    Q_PROPERTY(double drawnWidth READ drawnWidth NOTIFY geometryChanged)
    Q_PROPERTY(double drawnHeight READ drawnHeight NOTIFY geometryChanged)
    Q_PROPERTY(double scale READ scale NOTIFY geometryChanged)
    Q_PROPERTY(double offsetX READ offsetX NOTIFY geometryChanged)
    Q_PROPERTY(double offsetY READ offsetY NOTIFY geometryChanged)
    // True from the end of a gesture until the next one starts: the move to the settled offset is
    // animated (0.2 s, ease-out).
    Q_PROPERTY(bool settling READ settling NOTIFY geometryChanged)

public:
    explicit ImageCropperViewModel(QObject *parent = nullptr);
    ImageCropperViewModel(ThemeService &themeService, QThreadPool *pool, QObject *parent = nullptr);

    // The image provider that serves the picture being cropped, and where it reads it.
    static inline const QString providerId = QStringLiteral("cropper");
    static std::shared_ptr<SharedPictures> sharedPictures();

    QUrl source() const { return m_source; }
    void setSource(const QUrl &source);
    bool isLoading() const { return m_loading; }
    bool isReady() const { return !m_image.isNull(); }
    QString errorText() const { return m_errorText; }
    QUrl imageSource() const;

    double areaWidth() const { return m_area.width(); }
    double areaHeight() const { return m_area.height(); }
    void setAreaWidth(double width);
    void setAreaHeight(double height);
    double imageAreaHeight() const { return geometry().imageArea().height(); }
    double cropWidth() const { return geometry().cropWindow().width(); }
    double cropHeight() const { return geometry().cropWindow().height(); }
    double drawnWidth() const { return geometry().drawnSize(m_scale).width(); }
    double drawnHeight() const { return geometry().drawnSize(m_scale).height(); }
    double scale() const { return m_scale; }
    double offsetX() const { return m_offset.x(); }
    double offsetY() const { return m_offset.y(); }
    bool settling() const { return m_settling; }

    // m: the magnification since the pinch began.
    Q_INVOKABLE void pinchUpdated(double m);
    Q_INVOKABLE void pinchFinished();
    // The translation since the drag began, in points.
    Q_INVOKABLE void dragUpdated(double dx, double dy);
    Q_INVOKABLE void dragFinished();
    // One wheel turn: angleDelta in eighths of a degree (120 per notch, positive zooms in), the
    // pointer relative to the image area's centre.
    Q_INVOKABLE void wheelZoom(double angleDelta, double pointerX, double pointerY);

    // The part of the picture under the window; the whole picture when the cut is empty.
    QImage croppedImage() const;
    // "完成": stores the cropped picture as the current theme's background, then reports done.
    Q_INVOKABLE void finish();

signals:
    void sourceChanged();
    void stateChanged();
    void geometryChanged();
    // The picture was handed to the theme service.
    void cropped();

private:
    CropGeometry geometry() const { return CropGeometry(m_area, m_image.size()); }
    void setImage(const QImage &image, const QString &error);
    void settle();

    ThemeService &m_themeService;
    QThreadPool *m_pool;
    QUrl m_source;
    bool m_loading = false;
    QString m_errorText;
    QImage m_image;
    quint64 m_generation = 0;

    QSizeF m_area;
    double m_scale = 1;
    double m_lastScale = 1;
    QPointF m_offset;
    QPointF m_lastOffset;
    bool m_settling = false;
};
