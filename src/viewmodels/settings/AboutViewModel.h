#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class DefaultsStore;

// "关于": the version line, the developer's contact address (configured at build time with the
// CMake cache variable LYRABOX_CONTACT_EMAIL; empty hides its row) and the address of the
// donation sheet's picture. That address is the setting "donateImageURL", empty by default, so
// nothing is fetched from a host the build did not choose; only http and https addresses count.
class AboutViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // "版本 1.2 (34)".
    Q_PROPERTY(QString versionLine READ versionLine CONSTANT)
    Q_PROPERTY(QString contactAddress READ contactAddress CONSTANT)
    // Empty when no usable address is set.
    Q_PROPERTY(QUrl donateImageAddress READ donateImageAddress CONSTANT)

public:
    static inline const QString donateImageKey = QStringLiteral("donateImageURL");

    explicit AboutViewModel(QObject *parent = nullptr);
    AboutViewModel(DefaultsStore &defaults, QObject *parent = nullptr);

    QString versionLine() const;
    static QString contactAddress();
    QUrl donateImageAddress() const;

private:
    DefaultsStore &m_defaults;
};
