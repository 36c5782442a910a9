/*
 * Builds a Glow from QML's arguments in field order and wraps the provider's address in a QUrl.
 */
#include "platform/images/SoftShadows.h"

#include "platform/images/SoftShadowImageProvider.h"

QUrl SoftShadows::source(double width, double height, double glowRadius, double cornerRadius, double spread,
                         const QColor &color)
{
    return QUrl(SoftShadowImageProvider::source({width, height, glowRadius, cornerRadius, spread, color}));
}
