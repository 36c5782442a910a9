#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class DefaultsStore;

// The display mode chosen on the theme settings screen, kept under "themeMode" as "light", "dark"
// or "system" ("system" when nothing or something else is stored). It is only a stored choice:
// the themes follow the desktop's light or dark scheme (SystemAppearance), which an application
// cannot set for the desktop. Main thread.
class ThemeSettingsViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString themeMode READ themeMode WRITE setThemeMode NOTIFY themeModeChanged)

public:
    static const QString kStoreKey;

    explicit ThemeSettingsViewModel(QObject *parent = nullptr);
    explicit ThemeSettingsViewModel(DefaultsStore &defaults, QObject *parent = nullptr);

    QString themeMode() const;
    // Only the three modes are stored; anything else is ignored.
    void setThemeMode(const QString &mode);

signals:
    void themeModeChanged();

private:
    DefaultsStore &m_defaults;
};
