/*
 * Builds the resource address of a cartoon icon image from its name.
 */
#include "services/theme/KawaiiIcon.h"

QString KawaiiIcon::source(const QString &imageName)
{
    return QStringLiteral("qrc:/Lyrabox/resources/kawaii/%1.svg").arg(imageName);
}
