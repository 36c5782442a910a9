#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QString>

#include <optional>

// The mini player's control fan: five badges on a circle around the disc, opened by a sideways
// swipe toward the middle of the window, one picked by where the pointer is. Pure geometry, no
// state. Lengths are points, translations are measured from where the press began; y grows
// downward.
class MiniPlayerFan
{
    Q_GADGET

public:
    // The side of the disc the fan opens on.
    enum class OverlaySide {
        Left,  // the disc sits in the right half of the window
        Right, // the disc sits in the left half (or exactly on the middle)
    };
    Q_ENUM(OverlaySide)

    enum class ControlAction {
        PlayPause, // 播放/暂停
        Next,      // 下一首
        Previous,  // 上一首
        Locate,    // 定位: show the playing song in the library
        Favorite,  // 喜欢 / 取消喜欢
    };
    Q_ENUM(ControlAction)

    static constexpr double overlayButtonSize = 46;
    static constexpr double overlayRadius = 92;
    static constexpr double swipeTriggerDistance = 12;
    static constexpr double selectionMinDistance = 20;

    // Every action in drawing order: locate, previous, playPause, next, favorite (later badges lie
    // above earlier ones).
    static QList<ControlAction> drawingOrder();
    // True when the first action is drawn before the second.
    static bool actionSort(ControlAction first, ControlAction second);
    // Each badge centre as an offset from the disc centre.
    static QHash<ControlAction, QPointF> actionPositions(OverlaySide side);
    // The badge nearest to the translation, none within selectionMinDistance of the start. Of two
    // equally near badges the earlier in drawing order wins.
    static std::optional<ControlAction> determineAction(QPointF translation, OverlaySide side);
    // The badge whose circle holds the point (an offset from the disc centre), if any: what a click
    // on the open fan means.
    static std::optional<ControlAction> actionAt(QPointF offset, OverlaySide side);
    // A mostly horizontal swipe of at least swipeTriggerDistance toward the side.
    static bool isTrigger(QPointF translation, OverlaySide side);
    // The badge's symbol and its label; the favourite badge shows whether the song is a favourite.
    static QString symbol(ControlAction action, bool isFavorite);
    static QString label(ControlAction action, bool isFavorite);
};
