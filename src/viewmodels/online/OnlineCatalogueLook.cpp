/*
 * Fixed look values for the catalogue screens, with no theme or state: names follow the platform
 * enumeration, and colours come from switches on the platform value or the rank position.
 */
#include "viewmodels/online/OnlineCatalogueLook.h"

namespace OnlineCatalogueLook {

QStringList platformNames()
{
    QStringList names;
    for (MusicPlatform platform : MusicPlatform::allCases())
        names.append(platform.displayName());
    return names;
}

QColor platformColor(MusicPlatform platform)
{
    switch (platform.value()) {
    case MusicPlatform::netease:
        return QColor(0xff, 0x3b, 0x30);
    case MusicPlatform::kuwo:
        return QColor(0xff, 0x95, 0x00);
    case MusicPlatform::qq:
        return QColor(0x34, 0xc7, 0x59);
    }
    return {};
}

std::optional<QColor> rankColor(int position)
{
    switch (position) {
    case 0:
        return QColor(0xff, 0xcc, 0x00);
    case 1:
        return QColor(0x8e, 0x8e, 0x93);
    case 2:
        return QColor(0xff, 0x95, 0x00);
    default:
        // Negative positions and positions from 3 on get no colour.
        return std::nullopt;
    }
}

} // namespace OnlineCatalogueLook
