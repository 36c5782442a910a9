#pragma once

#include <QString>

// Every size the interface shows, written one way: "0 字节", "999 字节", "10.8 KB", "3.2 MB"
// (powers of 1000, one decimal, the number in the default locale).
class ByteCountText
{
public:
    static QString text(qint64 bytes);
};
