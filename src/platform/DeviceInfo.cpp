/*
 * Reads the machine's model from the firmware's DMI product name under /sys, falling back to the
 * processor architecture when that file cannot be opened or holds a placeholder, and passes the
 * system's version and full name straight on from QSysInfo.
 */
#include "platform/DeviceInfo.h"

#include <QFile>
#include <QSysInfo>

namespace {

// Firmware fields that hold a placeholder instead of a name.
bool isPlaceholder(const QString &text)
{
    static const QStringList placeholders = {QStringLiteral("To be filled by O.E.M."),
                                             QStringLiteral("System Product Name"),
                                             QStringLiteral("Default string"), QStringLiteral("None")};
    // Matching ignores case, so "DEFAULT STRING" counts too; an empty field is a placeholder as
    // well.
    return text.isEmpty() || placeholders.contains(text, Qt::CaseInsensitive);
}

} // namespace

QString DeviceInfo::model()
{
    QFile productName(QStringLiteral("/sys/class/dmi/id/product_name"));
    if (productName.open(QIODevice::ReadOnly)) {
        // At most 256 bytes are read, and surrounding whitespace such as a line end is trimmed
        // before the placeholder check.
        const QString name = QString::fromUtf8(productName.read(256)).trimmed();
        if (!isPlaceholder(name))
            return name;
    }
    return QSysInfo::currentCpuArchitecture();
}

QString DeviceInfo::systemVersion()
{
    return QSysInfo::productVersion();
}

QString DeviceInfo::systemDescription()
{
    return QSysInfo::prettyProductName();
}
