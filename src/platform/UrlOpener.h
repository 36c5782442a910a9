#pragma once

#include <QUrl>

// Hands an address to the desktop (the default browser). Only http and https addresses are
// opened: an address from a server must never start a local program or open a local file.
class UrlOpener
{
public:
    UrlOpener() = delete;

    // False, and nothing opened, for another scheme or when the desktop refuses.
    static bool open(const QUrl &address);
    static bool isWebAddress(const QUrl &address);
};
