#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

// Decodes pictures with limits, so that a broken, hostile or merely enormous one can neither stall
// the window nor exhaust memory: the pixel count is read from the header and checked before
// anything is decoded, and the picture is decoded at the asked size (the decoder is told the clip
// and the scaled size, so formats that can, such as JPEG, never hold the full picture). The
// picture's orientation tag is applied, so a photo comes out the way it was taken. Each decode is
// bounded by its own caps; Qt's allocation limit is process-wide (every other picture load, and
// decodes running at the same time, obey it), so it is read by Qt alone and never changed here.
//
// Two sources: a local file (a picture the user picked, a cover file), which may hold at most
// kMaxFileBytes, and encoded bytes (covers from tags, records and downloads). Blocking: call it
// on the thread pool. Any thread; holds no state.
class BoundedImageReader
{
public:
    static constexpr qint64 kMaxFileBytes = 64 * 1024 * 1024;
    // A picture the user picks (a photo for a background) is read once: it may be large.
    static constexpr qint64 kMaxPixels = 100'000'000;
    // A cover is decoded again for every row, card and player that shows it: a 5000 × 5000 scan
    // still passes; a 10000 × 9000 PNG of 87 KB (360 MB decoded) does not.
    static constexpr qint64 kMaxCoverPixels = 25'000'000;

    // How the picture meets the asked size. Neither ever enlarges it.
    enum class Fit {
        Inside, // the whole picture, aspect kept, within the size
        Fill,   // the size filled, aspect kept, what overflows cut off evenly on both sides
    };

    struct Result
    {
        QImage image;  // null when the picture was refused
        QString error; // the user-facing reason, in Chinese, when it was
    };

    // A local file at the size.
    static Result read(const QString &path, QSize size, Fit fit = Fit::Inside, qint64 maxPixels = kMaxPixels);
    // A local file, at most maxSide pixels on its longer side.
    static Result read(const QString &path, int maxSide) { return read(path, QSize(maxSide, maxSide)); }
    // Encoded bytes at the size (an invalid or empty size: the picture's own, within the pixel cap).
    static Result decode(const QByteArray &bytes, QSize size, Fit fit = Fit::Inside,
                         qint64 maxPixels = kMaxCoverPixels);
};
