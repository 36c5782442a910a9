#pragma once

#include "models/AppearanceChoice.h"

#include <QIcon>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class DefaultsStore;
class QJSEngine;
class QQmlEngine;

// The application's icon: the primary one or one of three alternates. On the desktop the chosen
// icon is the window's (and so the taskbar's) icon; the choice is kept under "appIconName" and
// applied when the service is made at start.
//
// currentIconName is the alternate in use, empty for the primary icon. setAppIcon() applies a
// known icon at once and publishes the new name one event-loop turn later, as the switch's
// completion; an unknown name or an icon that cannot be drawn changes nothing and says so on the
// console. QML reads the shared instance as the singleton AppIconService. Main thread.
class AppIconService : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString currentIconName READ currentIconName NOTIFY currentIconNameChanged)
    // The four icons in the picker's order: rawValue is the name handed to setAppIcon (empty for
    // the primary icon), displayName the caption, imageName the picture's name.
    Q_PROPERTY(QList<AppearanceChoice> icons READ icons CONSTANT)

public:
    static const QString kStoreKey;

    explicit AppIconService(DefaultsStore &defaults, QObject *parent = nullptr);

    static AppIconService &shared();
    static AppIconService *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    static QList<AppearanceChoice> icons();
    // The picture of the icon of that name (empty: the primary icon), or an empty address when
    // the application has no such picture.
    Q_INVOKABLE static QUrl iconSource(const QString &iconName);
    // The icon drawn at the usual window-icon sizes; a null icon for an unknown name.
    static QIcon windowIcon(const QString &iconName);

    QString currentIconName() const { return m_currentIconName; }
    Q_INVOKABLE void setAppIcon(const QString &iconName);

signals:
    void currentIconNameChanged();

private:
    DefaultsStore &m_defaults;
    QString m_currentIconName;
};
