#pragma once

#include <QString>
#include <QUrl>

// The one way an address reaches a log line, an error text or the desktop: the password becomes
// "***" ("user:***@host"), and when the address is signed (it carries a token, a salt, a password
// or a signature in its query) every query value is hidden as well.
class AddressRedaction
{
public:
    static QString forDisplay(const QUrl &address);
    static QString forDisplay(const QString &address);
};
