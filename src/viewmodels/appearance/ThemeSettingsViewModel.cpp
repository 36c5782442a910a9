#include "viewmodels/appearance/ThemeSettingsViewModel.h"

#include "platform/DefaultsStore.h"

// Stores the theme mode under kStoreKey and reads it back, falling back to "system" for anything
// unrecognised.
const QString ThemeSettingsViewModel::kStoreKey = QStringLiteral("themeMode");

namespace {

bool isMode(const QString &mode)
{
    return mode == QLatin1String("light") || mode == QLatin1String("dark") || mode == QLatin1String("system");
}

} // namespace

ThemeSettingsViewModel::ThemeSettingsViewModel(QObject *parent)
    : ThemeSettingsViewModel(DefaultsStore::shared(), parent)
{
}

ThemeSettingsViewModel::ThemeSettingsViewModel(DefaultsStore &defaults, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
{
}

QString ThemeSettingsViewModel::themeMode() const
{
    const QString stored = m_defaults.stringValue(kStoreKey).value_or(QString());
    return isMode(stored) ? stored : QStringLiteral("system");
}

void ThemeSettingsViewModel::setThemeMode(const QString &mode)
{
    // An unknown mode neither overwrites the store nor emits themeModeChanged.
    if (!isMode(mode))
        return;
    m_defaults.setValue(kStoreKey, mode);
    // Emitted on every valid set, even when the mode is unchanged.
    emit themeModeChanged();
}
