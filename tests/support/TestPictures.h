#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSize>

// Small pictures made in memory for tests that serve or store covers.
class TestPictures
{
public:
    // A PNG of one colour.
    static QByteArray png(QSize size, QColor color);
    // A black grey-scale PNG written without decoding a picture: its rows compress to almost
    // nothing, so 10000 × 9000 pixels (90 MB decoded) take under 100 KB, as a hostile tag carries.
    static QByteArray compressedPng(QSize size);
    // A JPEG of the picture whose EXIF orientation tag says how to turn it for display (6: a
    // quarter turn clockwise), as a camera writes a photo taken upright.
    static QByteArray jpegWithOrientation(const QImage &stored, int orientation);
};
