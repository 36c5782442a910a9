/*
 * Works out the theme of an item's attached ThemeScope. That is its own theme if set, else the
 * theme of the nearest ancestor whose scope has one, else the manager's default theme, which is
 * also used for anything inside the window's overlay. Resolving walks the parents, records the
 * result in m_source, and watches each item on the path for reparenting. A global list of live
 * scopes lets a scope that gains or loses its own theme make every other scope resolve again.
 */
#include "services/theme/ThemeScope.h"

#include "services/theme/ThemeManager.h"

#include <QQuickItem>
#include <QtQml/qqml.h>

#include <algorithm>
#include <vector>

namespace {

// Every live scope, so that a scope that sets its theme can tell its descendants (which cannot be
// reached from it: an attached object knows only its own item). Main thread only.
std::vector<ThemeScope *> &liveScopes()
{
    static std::vector<ThemeScope *> scopes;
    return scopes;
}

QObject *parentOf(QObject *object)
{
    // An item's visual parent comes first; an item without one, and any other object, falls back
    // to its QObject parent.
    if (auto *item = qobject_cast<QQuickItem *>(object))
        return item->parentItem() ? item->parentItem() : item->parent();
    return object->parent();
}

} // namespace

ThemeScope::ThemeScope(QObject *owner)
    : QObject(owner)
    , m_owner(owner)
{
    liveScopes().push_back(this);
    // Only a scope that falls back to the default theme shows it, so only such a scope passes the
    // change on.
    connect(&ThemeManager::shared(), &ThemeManager::defaultThemeChanged, this, [this] {
        if (!m_ownTheme && !m_source)
            emit themeChanged();
    });
    resolve(nullptr);
}

ThemeScope::~ThemeScope()
{
    auto &scopes = liveScopes();
    scopes.erase(std::remove(scopes.begin(), scopes.end(), this), scopes.end());
    // The own theme is cleared before announcing, so scopes that resolve again during destruction
    // pass over this one.
    if (m_ownTheme) {
        m_ownTheme.reset();
        announceToAll(this);
    }
}

ThemeScope *ThemeScope::qmlAttachedProperties(QObject *object)
{
    return new ThemeScope(object);
}

AppTheme ThemeScope::theme() const
{
    if (m_ownTheme)
        return *m_ownTheme;
    if (m_source)
        return m_source->theme();
    return ThemeManager::shared().defaultTheme();
}

void ThemeScope::setTheme(const AppTheme &theme)
{
    m_ownTheme = theme;
    ownThemeChanged();
}

void ThemeScope::resetTheme()
{
    m_ownTheme.reset();
    ownThemeChanged();
}

void ThemeScope::ownThemeChanged()
{
    emit themeChanged();
    announceToAll(this);
}

void ThemeScope::announceToAll(const ThemeScope *changed)
{
    // A copy: a receiver's binding may create or destroy scopes.
    const std::vector<ThemeScope *> scopes = liveScopes();
    for (ThemeScope *scope : scopes) {
        // Each scope is looked up again in the live list, so one destroyed by an earlier receiver
        // is skipped.
        if (scope != changed && std::find(liveScopes().begin(), liveScopes().end(), scope) != liveScopes().end())
            scope->resolve(changed);
    }
}

void ThemeScope::resolve(const ThemeScope *changed)
{
    // Old watches are dropped first; otherwise each resolve would add another parentChanged
    // connection for every item on the path.
    for (const QMetaObject::Connection &connection : std::as_const(m_pathConnections))
        disconnect(connection);
    m_pathConnections.clear();
    const auto watch = [this](QObject *object) {
        if (auto *item = qobject_cast<QQuickItem *>(object))
            m_pathConnections << connect(item, &QQuickItem::parentChanged, this, [this] { resolve(nullptr); });
    };
    watch(m_owner);

    ThemeScope *source = nullptr;
    bool inPopupLayer = false;
    for (QObject *ancestor = parentOf(m_owner); ancestor; ancestor = parentOf(ancestor)) {
        watch(ancestor);
        // Pop-ups, menus and dialogs are reparented into the window's overlay: always classic.
        if (ancestor->inherits("QQuickOverlay")) {
            inPopupLayer = true;
            break;
        }
        // The false argument means the lookup never attaches a new scope to an ancestor. A scope
        // without its own theme is passed over and the walk goes on.
        auto *scope = qobject_cast<ThemeScope *>(qmlAttachedPropertiesObject<ThemeScope>(ancestor, false));
        if (scope && scope->m_ownTheme) {
            source = scope;
            break;
        }
    }
    const bool moved = source != m_source || inPopupLayer != m_inPopupLayer;
    // The announcing scope matters only if it is the new or the old source, since that is whose
    // theme this scope shows.
    const bool sourceChanged = changed && (changed == source || changed == m_source.data());
    m_source = source;
    m_inPopupLayer = inPopupLayer;
    // A scope with its own theme shows it regardless, so a new source does not change what it
    // returns.
    if (!m_ownTheme && (moved || sourceChanged))
        emit themeChanged();
}
