#pragma once

#include "services/theme/AppTheme.h"
#include "models/AppearanceChoice.h"
#include "services/theme/ThemeAppearance.h"
#include "services/theme/ThemeType.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class DefaultsStore;
class QJSEngine;
class QQmlEngine;
class SystemAppearance;

// The one place that knows which theme is active. It restores the choice saved under
// "selectedTheme" at start, publishes it as a type and as a ready theme value, saves every
// assignment, and switches on request. A switch asked for through switchTo() takes effect in a
// later turn of the event loop, never inside the call.
//
// The theme value also follows the desktop's light/dark appearance and the user's accent colour
// (the classic theme's primary colour); such a change republishes currentTheme without touching
// the type or the store.
//
// QML reads the shared instance as the singleton ThemeManager: ThemeManager.currentTheme is the
// active theme every screen draws with. Main thread only.
class ThemeManager : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(AppTheme currentTheme READ currentTheme NOTIFY currentThemeChanged)
    Q_PROPERTY(ThemeType::Value currentThemeType READ currentThemeType WRITE setCurrentThemeType
                   NOTIFY currentThemeTypeChanged)
    // Position of the type in ThemeType order; assigning it switches like switchTo().
    Q_PROPERTY(int currentThemeIndex READ currentThemeIndex WRITE setCurrentThemeIndex
                   NOTIFY currentThemeTypeChanged)
    Q_PROPERTY(QColor backgroundColor READ backgroundColor NOTIFY currentThemeChanged)
    Q_PROPERTY(QColor surfaceColor READ surfaceColor NOTIFY currentThemeChanged)
    Q_PROPERTY(QColor primaryColor READ primaryColor NOTIFY currentThemeChanged)
    Q_PROPERTY(QColor primaryTextColor READ primaryTextColor NOTIFY currentThemeChanged)
    Q_PROPERTY(QColor secondaryTextColor READ secondaryTextColor NOTIFY currentThemeChanged)
    Q_PROPERTY(QColor lightShadow READ lightShadow NOTIFY currentThemeChanged)
    Q_PROPERTY(QColor darkShadow READ darkShadow NOTIFY currentThemeChanged)
    Q_PROPERTY(bool isNeumorphism READ isNeumorphism NOTIFY currentThemeChanged)
    // The classic theme of the current appearance with the default accent: what a part of the
    // interface shows where no ancestor gave it a theme (ThemeScope), and every pop-up layer.
    Q_PROPERTY(AppTheme defaultTheme READ defaultTheme NOTIFY defaultThemeChanged)
    // The three themes in order, as the theme picker lists them.
    Q_PROPERTY(QList<AppearanceChoice> themeChoices READ themeChoices CONSTANT)

public:
    ThemeManager(DefaultsStore &defaults, SystemAppearance &appearance, QObject *parent = nullptr);

    static ThemeManager &shared();
    // The QML singleton: the shared instance, kept by C++.
    static ThemeManager *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    AppTheme currentTheme() const { return m_currentTheme; }
    ThemeType::Value currentThemeType() const { return m_currentThemeType; }
    // Saves the type and republishes both properties, also when the type does not change.
    void setCurrentThemeType(ThemeType::Value type);

    int currentThemeIndex() const;
    void setCurrentThemeIndex(int index);

    // Switches in a later event-loop turn; nothing happens when the type is already active.
    Q_INVOKABLE void switchTo(ThemeType::Value type);
    // Switches to the next type in ThemeType order, wrapping.
    Q_INVOKABLE void toggleTheme();
    // A theme of any type, resolved for the current appearance: samples for the theme picker.
    Q_INVOKABLE AppTheme themeFor(ThemeType::Value type) const;
    AppTheme defaultTheme() const { return m_defaultTheme; }

    QColor backgroundColor() const { return m_currentTheme.backgroundColor; }
    QColor surfaceColor() const { return m_currentTheme.surfaceColor; }
    QColor primaryColor() const { return m_currentTheme.primaryColor; }
    QColor primaryTextColor() const { return m_currentTheme.primaryTextColor; }
    QColor secondaryTextColor() const { return m_currentTheme.secondaryTextColor; }
    QColor lightShadow() const { return m_currentTheme.lightShadow; }
    QColor darkShadow() const { return m_currentTheme.darkShadow; }
    bool isNeumorphism() const { return m_currentTheme.useNeumorphism; }
    static QList<AppearanceChoice> themeChoices();

    // The accent colour the user picked, which the classic theme uses as its primary colour.
    void setAccentColor(const QColor &color);

signals:
    void currentThemeChanged();
    void defaultThemeChanged();
    void currentThemeTypeChanged(ThemeType::Value type);

private:
    void setDarkAppearance(bool dark);
    void rebuildTheme();

    DefaultsStore &m_defaults;
    ThemeAppearance m_appearance;
    ThemeType::Value m_currentThemeType = ThemeType::Classic;
    AppTheme m_currentTheme;
    AppTheme m_defaultTheme;
};
