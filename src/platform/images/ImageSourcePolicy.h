#pragma once

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// Which image addresses the interface may load: http, https, local files, our own resources and
// our own image providers. Anything else (ftp, data:, other providers, relative paths) is
// refused, so an address that arrives from a server or a tag cannot reach another loader.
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
};
