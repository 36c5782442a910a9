#pragma once

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// Which image addresses the interface may load: http and https, our own resources (qrc:), our
// own image providers (image://symbol, image://appearance), and local files only where the
// application itself chose them: inside its own folders (AppPaths: data, documents, caches) or a
// file the user picked in a file dialog. Anything else (ftp, data:, other providers, relative
// paths, a file: address that came from a server or a tag) is refused, so an address from outside
// cannot make the interface read an arbitrary file or reach another loader. Paths are compared
// after resolving links and "..". Main thread.
class ImageSourcePolicy : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    static bool isAllowed(const QUrl &address);
    // The address when it may be loaded, else an empty address (the view shows its placeholder).
    Q_INVOKABLE static QUrl allowed(const QUrl &address);
    // Lets a file the user picked in a file dialog be shown, for the rest of the session. Only
    // the picker's own result may be passed here.
    Q_INVOKABLE static void allowPickedFile(const QUrl &file);
};
