/*
 * Tries the colour first, then its RGB scaled down from the original in 5% steps with alpha kept,
 * until white reaches 3.1:1. Step 20 is black.
 */
#include "services/theme/BadgeColor.h"

#include "platform/ColorContrast.h"
#include "services/theme/NamedColor.h"

QColor BadgeColor::underWhiteSymbol(const QColor &color)
{
    QColor deepened = color;
    for (int step = 1; step <= 20 && ColorContrast::ratio(NamedColor::white(), deepened) < 3.1; ++step)
        deepened = QColor::fromRgbF(color.redF() * float(1 - step / 20.0), color.greenF() * float(1 - step / 20.0),
                                    color.blueF() * float(1 - step / 20.0), color.alphaF());
    return deepened;
}
