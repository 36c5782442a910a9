#pragma once

#include "services/theme/AppTheme.h"

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// How the tab bar and the navigation bars (page titles) look in a theme. The classic theme keeps
// the platform's default bars (its translucent surface); the neumorphism theme makes them opaque
// in its background colour with titles in its main text colour; the pink cartoon theme draws
// them in its surface colour at 0.9 opacity with titles in its primary colour made readable.
class ThemedBarAppearance : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE static QColor tabBarColor(const AppTheme &theme);
    Q_INVOKABLE static QColor navigationBarColor(const AppTheme &theme);
    Q_INVOKABLE static QColor navigationTitleColor(const AppTheme &theme);
};
