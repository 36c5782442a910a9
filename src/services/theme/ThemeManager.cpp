/*
 * Keeps the active theme type and the AppTheme value built from it and the current appearance. It
 * restores the type from the defaults store at start and saves it on each assignment. Switch
 * requests are queued to a later event-loop turn and end in setCurrentThemeType, which rebuilds
 * and announces the theme. Accent changes only rebuild the theme value; a dark/light change also
 * rebuilds the classic default theme and announces it before the current one.
 */
#include "services/theme/ThemeManager.h"

#include "platform/DefaultsStore.h"
#include "platform/SharedInstance.h"
#include "platform/SystemAppearance.h"
#include "services/theme/ThemeFactory.h"

#include <QJSEngine>

namespace {

const QString kThemeStorageKey = QStringLiteral("selectedTheme");

} // namespace

ThemeManager::ThemeManager(DefaultsStore &defaults, SystemAppearance &appearance, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
{
    // A missing or unknown name starts the classic theme and stays in the store until the next
    // change overwrites it; nothing is written at start.
    const QString stored = defaults.stringValue(kThemeStorageKey).value_or(ThemeType::rawValue(ThemeType::Classic));
    // An unknown stored name also falls back to Classic.
    m_currentThemeType = ThemeType::fromRawValue(stored).value_or(ThemeType::Classic);
    m_appearance.dark = appearance.isDark();
    m_currentTheme = ThemeFactory::create(m_currentThemeType, m_appearance);
    // Built from the dark flag alone, so the default theme keeps the default accent whatever the
    // user picked.
    m_defaultTheme = ThemeFactory::create(ThemeType::Classic, ThemeAppearance{m_appearance.dark});
    connect(&appearance, &SystemAppearance::darkChanged, this, &ThemeManager::setDarkAppearance);
}

ThemeManager &ThemeManager::shared()
{
    return SharedInstance<ThemeManager>::current();
}

ThemeManager *ThemeManager::create(QQmlEngine *, QJSEngine *)
{
    ThemeManager *manager = &shared();
    // C++ ownership keeps the QML engine from deleting the shared instance it was handed.
    QJSEngine::setObjectOwnership(manager, QJSEngine::CppOwnership);
    return manager;
}

void ThemeManager::setCurrentThemeType(ThemeType::Value type)
{
    m_currentThemeType = type;
    // There is no equality check: the store is written and both signals fire even when the type is
    // unchanged.
    m_defaults.setValue(kThemeStorageKey, ThemeType::rawValue(type));
    m_currentTheme = ThemeFactory::create(type, m_appearance);
    emit currentThemeTypeChanged(type);
    emit currentThemeChanged();
}

int ThemeManager::currentThemeIndex() const
{
    // indexOf gives -1 for a type missing from allCases, and std::max turns that into 0.
    return std::max(0, static_cast<int>(ThemeType::allCases().indexOf(m_currentThemeType)));
}

void ThemeManager::setCurrentThemeIndex(int index)
{
    const QList<ThemeType::Value> types = ThemeType::allCases();
    if (index >= 0 && index < types.size())
        switchTo(types.at(index));
}

void ThemeManager::switchTo(ThemeType::Value type)
{
    if (type == m_currentThemeType)
        return;
    // The guard compares with the type at the time of the call, so two requests made before the
    // loop turns both run, in call order.
    QMetaObject::invokeMethod(this, [this, type] { setCurrentThemeType(type); }, Qt::QueuedConnection);
}

void ThemeManager::toggleTheme()
{
    const QList<ThemeType::Value> types = ThemeType::allCases();
    const qsizetype index = types.indexOf(m_currentThemeType);
    // With three types, index 2 wraps to (2 + 1) % 3 = 0.
    if (index >= 0)
        switchTo(types.at((index + 1) % types.size()));
}

AppTheme ThemeManager::themeFor(ThemeType::Value type) const
{
    return ThemeFactory::create(type, m_appearance);
}

QList<AppearanceChoice> ThemeManager::themeChoices()
{
    return ThemeType::choices();
}

void ThemeManager::setAccentColor(const QColor &color)
{
    m_appearance.accentColor = color;
    rebuildTheme();
}

void ThemeManager::setDarkAppearance(bool dark)
{
    m_appearance.dark = dark;
    // defaultThemeChanged goes out before the currentThemeChanged that rebuildTheme emits.
    m_defaultTheme = ThemeFactory::create(ThemeType::Classic, ThemeAppearance{dark});
    emit defaultThemeChanged();
    rebuildTheme();
}

void ThemeManager::rebuildTheme()
{
    m_currentTheme = ThemeFactory::create(m_currentThemeType, m_appearance);
    emit currentThemeChanged();
}
