#include "services/theme/SystemColor.h"

namespace SystemColor {

QColor systemBackground(bool dark)
{
    return dark ? QColor(0, 0, 0) : QColor(0xFF, 0xFF, 0xFF);
}

QColor secondarySystemBackground(bool dark)
{
    return dark ? QColor(0x1C, 0x1C, 0x1E) : QColor(0xF2, 0xF2, 0xF7);
}

QColor label(bool dark)
{
    return dark ? QColor(0xFF, 0xFF, 0xFF) : QColor(0, 0, 0);
}

QColor secondaryLabel(bool dark)
{
    // The light one is laid on at three quarters rather than the usual 60 %, which wrote captions
    // at 3.3:1 on the grouped background; this keeps 4.5:1 on it and on white.
    return dark ? QColor(0xEB, 0xEB, 0xF5, 153) : QColor(0x3C, 0x3C, 0x43, 191);
}

} // namespace SystemColor
