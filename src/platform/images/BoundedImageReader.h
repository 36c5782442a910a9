#pragma once

#include <QImage>
#include <QString>

// Reads a picture the user picked from a local file with limits, so that a broken, hostile or
// merely enormous file can neither stall the window nor exhaust memory: the file may hold at most
// kMaxFileBytes, the picture at most kMaxPixels pixels (checked from its header, before decoding),
// and the decoded result is at most maxSide pixels on its longer side (formats that can decode
// straight to a smaller size, such as JPEG, do so). The picture's orientation tag is applied, so
// a photo comes out the way it was taken. Blocking: call it on the thread pool. Any
// thread; holds no state.
class BoundedImageReader
{
public:
    static constexpr qint64 kMaxFileBytes = 64 * 1024 * 1024;
    static constexpr qint64 kMaxPixels = 100'000'000;

    struct Result
    {
        QImage image;  // null when the file was refused
        QString error; // the user-facing reason, in Chinese, when it was
    };

    static Result read(const QString &path, int maxSide);
};
