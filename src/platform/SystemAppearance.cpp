/*
 * Decides light or dark from three sources in turn: the environment variable, then the portal,
 * then the palette. Four flags keep the state. m_fixed makes every later source ignored.
 * m_portalDecides records a definite portal preference and silences palette changes.
 * m_portalAnnouncedChange lets a live SettingChanged win over a Read answer that arrives later.
 * Every change passes through setDark().
 */
#include "platform/SystemAppearance.h"

#include "platform/SharedInstance.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QEvent>
#include <QGuiApplication>
#include <QPalette>

#include <optional>

namespace {

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kSettingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kAppearanceNamespace = QStringLiteral("org.freedesktop.appearance");
const QString kColorSchemeKey = QStringLiteral("color-scheme");

std::optional<SystemAppearance::ColorScheme> schemeFromEnvironment()
{
    // Case and surrounding spaces are ignored; any other value, or none at all, leaves the choice
    // to the desktop.
    const QString value = qEnvironmentVariable("LYRABOX_COLOR_SCHEME").trimmed().toLower();
    if (value == QLatin1String("dark"))
        return SystemAppearance::ColorScheme::Dark;
    if (value == QLatin1String("light"))
        return SystemAppearance::ColorScheme::Light;
    return std::nullopt;
}

// Older portals wrap the value of Read in a second variant; unwrap every layer.
QVariant unwrapped(QVariant value)
{
    // Only a value that really holds a QDBusVariant is unwrapped; one that merely converts to it
    // is left as it is.
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

} // namespace

SystemAppearance::SystemAppearance(QObject *parent)
    : QObject(parent)
{
    if (const auto scheme = schemeFromEnvironment()) {
        m_fixed = true;
        m_dark = *scheme == ColorScheme::Dark;
        // A fixed scheme needs no event filter and no portal query.
        return;
    }
    m_dark = paletteIsDark();
    // Without an application object nothing can be filtered, and palette changes are then not
    // followed.
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(this);
    askPortal();
}

SystemAppearance::SystemAppearance(ColorScheme fixed, QObject *parent)
    : QObject(parent)
    , m_dark(fixed == ColorScheme::Dark)
    , m_fixed(true)
{
}

SystemAppearance &SystemAppearance::shared()
{
    return SharedInstance<SystemAppearance>::current();
}

void SystemAppearance::overrideColorScheme(ColorScheme scheme)
{
    m_fixed = true;
    setDark(scheme == ColorScheme::Dark);
}

std::optional<SystemAppearance::ColorScheme> SystemAppearance::schemeFromPortalValue(uint value)
{
    switch (value) {
    case 1:
        return ColorScheme::Dark;
    case 2:
        return ColorScheme::Light;
    default:
        return std::nullopt;
    }
}

bool SystemAppearance::eventFilter(QObject *watched, QEvent *event)
{
    // Only palette changes of the application object itself count, and the event is never
    // consumed.
    if (event->type() == QEvent::ApplicationPaletteChange && watched == QCoreApplication::instance())
        followPalette();
    return QObject::eventFilter(watched, event);
}

void SystemAppearance::askPortal()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // The slot signature is matched by type name, which must be known before the first use.
    qRegisterMetaType<QDBusVariant>();
    bus.connect(kPortalService, kPortalPath, kSettingsInterface, QStringLiteral("SettingChanged"), this,
                SLOT(portalSettingChanged(QString, QString, QDBusVariant)));
    QDBusMessage read = QDBusMessage::createMethodCall(kPortalService, kPortalPath, kSettingsInterface,
                                                       QStringLiteral("Read"));
    read << kAppearanceNamespace << kColorSchemeKey;
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(read), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *call) {
        // deleteLater, not delete, because the watcher is still emitting this signal.
        call->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *call;
        // No portal, or one without the appearance setting: the palette keeps deciding. A change
        // announced while the answer was on its way is newer than the answer.
        if (reply.isError() || m_fixed || m_portalAnnouncedChange)
            return;
        applyPortalValue(reply.argumentAt(0));
    });
}

void SystemAppearance::portalSettingChanged(const QString &settingsNamespace, const QString &key,
                                            const QDBusVariant &value)
{
    if (m_fixed || settingsNamespace != kAppearanceNamespace || key != kColorSchemeKey)
        return;
    // Set even when the value brings no preference, so a late Read answer can no longer overrule
    // it.
    m_portalAnnouncedChange = true;
    applyPortalValue(QVariant::fromValue(value));
}

void SystemAppearance::applyPortalValue(const QVariant &value)
{
    const QVariant plain = unwrapped(value);
    bool isNumber = false;
    const uint number = plain.toUInt(&isNumber);
    // A non-number, or a value such as 0, yields no scheme. m_portalDecides then turns false and
    // the palette decides again, both now and on later changes.
    const auto scheme = isNumber ? schemeFromPortalValue(number) : std::nullopt;
    m_portalDecides = scheme.has_value();
    setDark(scheme ? *scheme == ColorScheme::Dark : paletteIsDark());
}

void SystemAppearance::followPalette()
{
    // Skipped while the portal holds a definite preference, so a palette change cannot override
    // it.
    if (!m_fixed && !m_portalDecides)
        setDark(paletteIsDark());
}

bool SystemAppearance::paletteIsDark()
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return false;
    // Lightness runs from 0 to 255: a window colour of lightness 40 counts as dark, and one of 200
    // as light.
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}

void SystemAppearance::setDark(bool dark)
{
    if (m_dark == dark)
        return;
    m_dark = dark;
    emit darkChanged(dark);
}
