#pragma once

#include <QByteArray>
#include <QColor>
#include <QSize>

// Small pictures made in memory for tests that serve or store covers.
class TestPictures
{
public:
    // A PNG of one colour.
    static QByteArray png(QSize size, QColor color);
};
