#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The measures of the themed seek bar: how far the fill reaches and where the thumb sits for a
// position fraction, and which fraction a touch means. Positions outside 0…1 are drawn clamped.
// Lengths are points.
class ProgressBarGeometry : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(double barWidth READ barWidth WRITE setBarWidth NOTIFY barWidthChanged)
    Q_PROPERTY(double progress READ progress WRITE setProgress NOTIFY progressChanged)
    Q_PROPERTY(bool dragging READ dragging WRITE setDragging NOTIFY draggingChanged)
    Q_PROPERTY(double fillWidth READ fillWidth NOTIFY measuresChanged)
    Q_PROPERTY(double thumbDiameter READ thumbDiameter NOTIFY measuresChanged)
    Q_PROPERTY(double thumbOffset READ thumbOffset NOTIFY measuresChanged)

public:
    static constexpr double restingThumb = 12;
    static constexpr double draggingThumb = 16;

    using QObject::QObject;

    static double clampedFraction(double progress);
    static double fillWidth(double barWidth, double progress);
    static double thumbDiameter(bool dragging);
    // Left edge of the thumb, so that its centre sits on the end of the fill.
    static double thumbOffset(double barWidth, double progress, bool dragging);
    // The fraction a touch at |x| (in the bar's coordinates) asks for.
    static double touchFraction(double x, double barWidth);

    double barWidth() const { return m_barWidth; }
    void setBarWidth(double width);
    double progress() const { return m_progress; }
    void setProgress(double progress);
    bool dragging() const { return m_dragging; }
    void setDragging(bool dragging);

    double fillWidth() const { return fillWidth(m_barWidth, m_progress); }
    double thumbDiameter() const { return thumbDiameter(m_dragging); }
    double thumbOffset() const { return thumbOffset(m_barWidth, m_progress, m_dragging); }
    Q_INVOKABLE double fractionAt(double x) const { return touchFraction(x, m_barWidth); }

signals:
    void barWidthChanged();
    void progressChanged();
    void draggingChanged();
    void measuresChanged();

private:
    double m_barWidth = 0;
    double m_progress = 0;
    bool m_dragging = false;
};
