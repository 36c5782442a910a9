#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

// The interface speaks Chinese whatever the desktop's language: numbers and dates are written the
// Chinese way (sizes by ByteCountText, in the default locale set here), and the texts Qt draws
// itself (the buttons of its file dialogs, its size units) come from Qt's Chinese translations
// (Debian's qt6-translations-l10n).
class InterfaceLocale
{
public:
    // Makes Chinese (China) the default locale and installs Qt's Chinese translations into the
    // application. Main thread, after the application object exists and before any window;
    // calling it again changes nothing. A missing translation file leaves Qt's English texts and
    // says so once on the console.
    static void apply();

    // "2026年12月14日 11:31", in local time.
    static QString dateTimeText(const QDateTime &moment);
    // "2026年12月14日".
    static QString dateText(const QDate &date);
};
