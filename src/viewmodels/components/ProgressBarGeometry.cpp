/*
 * Computes the seek bar's fill and thumb from a width, a position fraction and a dragging flag.
 * The static functions do the arithmetic, and the instance getters feed them the stored
 * properties. Each setter emits its own signal and measuresChanged, so the derived properties are
 * read again after any input changes.
 */
#include "viewmodels/components/ProgressBarGeometry.h"

#include <algorithm>
#include <cmath>

double ProgressBarGeometry::clampedFraction(double progress)
{
    // A NaN position draws as the start rather than poisoning every measure.
    if (std::isnan(progress))
        return 0;
    return std::clamp(progress, 0.0, 1.0);
}

double ProgressBarGeometry::fillWidth(double barWidth, double progress)
{
    return barWidth * clampedFraction(progress);
}

double ProgressBarGeometry::thumbDiameter(bool dragging)
{
    return dragging ? draggingThumb : restingThumb;
}

double ProgressBarGeometry::thumbOffset(double barWidth, double progress, bool dragging)
{
    // With width 200, progress 0.5 and no drag, the fill ends at 100 and the 12-point thumb starts
    // at 94; at progress 0 it starts at −6, half outside the bar.
    return fillWidth(barWidth, progress) - thumbDiameter(dragging) / 2;
}

double ProgressBarGeometry::touchFraction(double x, double barWidth)
{
    // A zero or negative width would divide by zero or flip the sign, so any touch then means the
    // start.
    if (barWidth <= 0)
        return 0;
    return clampedFraction(x / barWidth);
}

void ProgressBarGeometry::setBarWidth(double width)
{
    m_barWidth = width;
    emit barWidthChanged();
    emit measuresChanged();
}

void ProgressBarGeometry::setProgress(double progress)
{
    m_progress = progress;
    emit progressChanged();
    emit measuresChanged();
}

void ProgressBarGeometry::setDragging(bool dragging)
{
    m_dragging = dragging;
    emit draggingChanged();
    emit measuresChanged();
}
