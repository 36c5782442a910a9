#include "services/theme/NowPlayingConfig.h"

QString NowPlayingConfig::rawValue(NowPlayingBackgroundStyle style)
{
    switch (style) {
    case Blur:
        return QStringLiteral("blur");
    case Solid:
        return QStringLiteral("solid");
    case Gradient:
        return QStringLiteral("gradient");
    case Clear:
        return QStringLiteral("clear");
    }
    Q_UNREACHABLE();
}

QString NowPlayingConfig::displayName(NowPlayingBackgroundStyle style)
{
    switch (style) {
    case Blur:
        return QStringLiteral("封面模糊");
    case Solid:
        return QStringLiteral("纯色");
    case Gradient:
        return QStringLiteral("渐变");
    case Clear:
        return QStringLiteral("跟随系统");
    }
    Q_UNREACHABLE();
}
