/*
 * Applies and remembers the application's icon. Every name is checked against icons() before any
 * picture is drawn. windowIcon() renders the SVG resource into a QIcon at several sizes. The
 * constructor applies the stored choice at start. setAppIcon() sets the window icon and stores the
 * name, then publishes currentIconName on a later event-loop turn. Window icons are touched only
 * when the application object is a QGuiApplication.
 */
#include "platform/AppIconService.h"

#include "platform/DefaultsStore.h"
#include "platform/LogCategories.h"
#include "platform/SharedInstance.h"

#include <QFile>
#include <QGuiApplication>
#include <QJSEngine>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QSvgRenderer>

const QString AppIconService::kStoreKey = QStringLiteral("appIconName");

namespace {

// qGuiApp is set for any application object; only a graphical one has a window icon.
bool hasWindows()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
}

const QString kPrimaryImage = QStringLiteral("AppIcon11");

QString resourcePath(const QString &iconName)
{
    // An empty name maps to the primary picture: "" gives
    // ":/Lyrabox/resources/appicon/AppIcon11.svg", and "AppIcon22" gives ".../AppIcon22.svg".
    return QStringLiteral(":/Lyrabox/resources/appicon/%1.svg").arg(iconName.isEmpty() ? kPrimaryImage : iconName);
}

bool isKnown(const QString &iconName)
{
    // The empty name counts as known because the first entry's rawValue is empty.
    for (const AppearanceChoice &icon : AppIconService::icons())
        if (icon.rawValue == iconName)
            return true;
    return false;
}

} // namespace

AppIconService::AppIconService(DefaultsStore &defaults, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
{
    // What the platform would report: the icon chosen last time, when it is still one of ours.
    const QString stored = m_defaults.stringValue(kStoreKey).value_or(QString());
    // An unknown or undrawable stored name gives a null icon. In that case currentIconName stays
    // empty and the primary icon is shown.
    const QIcon icon = isKnown(stored) ? windowIcon(stored) : QIcon();
    if (!icon.isNull()) {
        m_currentIconName = stored;
        if (hasWindows())
            QGuiApplication::setWindowIcon(icon);
    } else if (hasWindows()) {
        QGuiApplication::setWindowIcon(windowIcon(QString()));
    }
}

AppIconService &AppIconService::shared()
{
    return SharedInstance<AppIconService>::current();
}

AppIconService *AppIconService::create(QQmlEngine *, QJSEngine *)
{
    AppIconService *service = &shared();
    QJSEngine::setObjectOwnership(service, QJSEngine::CppOwnership);
    return service;
}

QList<AppearanceChoice> AppIconService::icons()
{
    return {
        {0, QString(), QStringLiteral("默认"), QString(), kPrimaryImage},
        {1, QStringLiteral("AppIcon22"), QStringLiteral("图标 2"), QString(), QStringLiteral("AppIcon22")},
        {2, QStringLiteral("AppIcon33"), QStringLiteral("图标 3"), QString(), QStringLiteral("AppIcon33")},
        {3, QStringLiteral("AppIcon44"), QStringLiteral("图标 4"), QString(), QStringLiteral("AppIcon44")},
    };
}

QUrl AppIconService::iconSource(const QString &iconName)
{
    const QString path = resourcePath(iconName);
    // The name is checked against the list first, so an arbitrary name cannot reach other resource
    // files.
    if (!isKnown(iconName) || !QFile::exists(path))
        return {};
    // Prefixing "qrc" turns ":/Lyrabox/..." into "qrc:/Lyrabox/...", the address form QML image
    // sources take.
    return QUrl(QStringLiteral("qrc") + path);
}

QIcon AppIconService::windowIcon(const QString &iconName)
{
    if (!isKnown(iconName))
        return {};
    QSvgRenderer renderer(resourcePath(iconName));
    if (!renderer.isValid())
        return {};
    QIcon icon;
    // Each side renders the whole SVG scaled to the square, so the platform can pick the closest
    // size for each use.
    for (const int side : {16, 24, 32, 48, 64, 128, 256}) {
        QPixmap pixmap(side, side);
        // A new QPixmap's contents are undefined, so it is cleared to transparent before drawing.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        renderer.render(&painter);
        // The painter is ended so the pixmap is complete before it is copied into the icon.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

void AppIconService::setAppIcon(const QString &iconName)
{
    // Without a graphical application nothing is applied and nothing is stored.
    if (!hasWindows()) {
        qCInfo(lcPlatform).noquote() << "Alternate icons not supported";
        return;
    }
    const QIcon icon = windowIcon(iconName);
    if (icon.isNull()) {
        // An unknown name or an invalid SVG leaves the window icon, the stored choice and
        // currentIconName unchanged.
        qCInfo(lcPlatform).noquote() << QStringLiteral("Error setting alternate icon: 没有名为“%1”的应用图标").arg(iconName);
        return;
    }
    QGuiApplication::setWindowIcon(icon);
    // The choice is stored before the queued publication, so the constructor reapplies it at the
    // next start.
    m_defaults.setValue(kStoreKey, iconName);
    // The switch completes on a later turn, as the platform's answer would; it is dropped when the
    // service is gone by then.
    QPointer<AppIconService> guard(this);
    // Queued, so the lambda runs on a later event-loop turn. The QPointer becomes null if the
    // service is destroyed before then.
    QMetaObject::invokeMethod(
        this,
        [guard, iconName] {
            if (!guard)
                return;
            guard->m_currentIconName = iconName;
            emit guard->currentIconNameChanged();
        },
        Qt::QueuedConnection);
}
