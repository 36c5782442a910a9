/*
 * Supplies the about screen's texts. These are the version line from AppVersionText, the
 * build-time contact address with spaces trimmed, and the donation picture's address read from the
 * defaults store.
 */
#include "viewmodels/settings/AboutViewModel.h"

#include "platform/DefaultsStore.h"
#include "viewmodels/settings/AppVersionText.h"

AboutViewModel::AboutViewModel(QObject *parent) : AboutViewModel(DefaultsStore::shared(), parent)
{
}

AboutViewModel::AboutViewModel(DefaultsStore &defaults, QObject *parent) : QObject(parent), m_defaults(defaults)
{
}

QString AboutViewModel::versionLine() const
{
    return QStringLiteral("版本 ") + AppVersionText::current();
}

QString AboutViewModel::contactAddress()
{
    return QStringLiteral(LYRABOX_CONTACT_EMAIL).trimmed();
}

QUrl AboutViewModel::donateImageAddress() const
{
    const QUrl address(m_defaults.stringValue(donateImageKey).value_or(QString()).trimmed(), QUrl::StrictMode);
    const QString scheme = address.scheme().toLower();
    // A relative or host-less address such as "img.png", or another scheme such as file, yields an
    // empty QUrl, which the property reports as unset.
    if (!address.isValid() || address.host().isEmpty() || (scheme != u"http" && scheme != u"https"))
        return {};
    return address;
}
