#pragma once

#include "services/theme/AppTheme.h"

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The theme of a subtree of the interface. An item gives its subtree a theme with
// `ThemeScope.theme: someTheme`; every kit component takes `ThemeScope.theme` as the default of its
// own `theme` property, which reads the theme of the nearest ancestor (or the item itself) that
// set one. Where no ancestor set one, and always inside a pop-up layer (the window's overlay,
// where menus, dialogs and pop-ups live), it is the plain classic theme of the current appearance.
// The application root sets ThemeManager.currentTheme on the screens' root.
//
// A reader learns of a change when an ancestor sets or clears its theme, when its item moves to
// another parent, and when the fallback theme changes with the desktop's appearance. Main thread
// only.
class ThemeScope : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("ThemeScope is an attached property")
    QML_ATTACHED(ThemeScope)
    Q_PROPERTY(AppTheme theme READ theme WRITE setTheme RESET resetTheme NOTIFY themeChanged)
    // True when this item set a theme for its subtree itself.
    Q_PROPERTY(bool hasOwnTheme READ hasOwnTheme NOTIFY themeChanged)

public:
    explicit ThemeScope(QObject *owner);
    ~ThemeScope() override;

    static ThemeScope *qmlAttachedProperties(QObject *object);

    AppTheme theme() const;
    void setTheme(const AppTheme &theme);
    void resetTheme();
    bool hasOwnTheme() const { return m_ownTheme.has_value(); }

signals:
    void themeChanged();

private:
    // Finds the scope whose theme this one shows and announces a change when it differs, or when
    // `changed` (a scope whose own theme just changed) is that scope.
    void resolve(const ThemeScope *changed);
    void ownThemeChanged();
    static void announceToAll(const ThemeScope *changed);

    QObject *m_owner;
    std::optional<AppTheme> m_ownTheme;
    // Nearest ancestor scope with its own theme; null when the fallback applies.
    QPointer<ThemeScope> m_source;
    bool m_inPopupLayer = false;
    // parentChanged of the item and of every ancestor up to the source: a move anywhere on the
    // way (a pop-up moving into the overlay) can change the nearest themed ancestor.
    QList<QMetaObject::Connection> m_pathConnections;
};
