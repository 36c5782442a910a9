#pragma once

#include <QString>

// The texts shown in place of a name a track does not have, the same on every screen.
class FallbackNames
{
public:
    static QString title() { return QStringLiteral("未知歌曲"); }
    static QString artist() { return QStringLiteral("未知艺术家"); }
    static QString album() { return QStringLiteral("未知专辑"); }
};
