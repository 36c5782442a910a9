#pragma once

#include "viewmodels/miniplayer/MiniPlayerFan.h"
#include "viewmodels/miniplayer/MiniPlayerPlacement.h"

#include <QObject>
#include <QPointF>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <optional>

// What the pointer on the mini player's disc means. The screen reports presses, moves and
// releases in its container's coordinates; this decides between a tap, a long press that arms
// moving mode, a drag that moves the disc, and a sideways swipe that opens the control fan, and
// publishes the disc's place and the fan's state for the screen to draw.
//
// Left button: a release before 0.35 s and before 8 points of travel is a tap. A press held for
// 0.35 s within 10 points arms moving mode, and the travel that follows moves the disc (clamped to
// the container, snapped to a near edge) until the release, which saves the place. 8 points of
// travel before that is a swipe: toward the middle of the window it opens the fan, whose badge
// under the pointer acts on release. A long press released without a drag ends moving mode.
// Right button: opens the fan; a badge picked with the right button held acts on its release,
// otherwise the fan stays open until the next left click, which acts on the badge under it (or
// only closes the fan).
//
// The place shown is the last drag's, else the saved one, else the default place, always clamped
// into the current container so that a shrunk window never hides the disc (the saved value itself
// is not rewritten). Main thread only.
class MiniPlayerGesture : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by MiniPlayerViewModel")

    Q_PROPERTY(QPointF position READ position NOTIFY positionChanged)
    Q_PROPERTY(bool isDragging READ isDragging NOTIFY isDraggingChanged)
    Q_PROPERTY(bool isControlMode READ isControlMode NOTIFY isControlModeChanged)
    Q_PROPERTY(MiniPlayerFan::OverlaySide overlaySide READ overlaySide NOTIFY positionChanged)
    // The fan opens toward the left of the disc.
    Q_PROPERTY(bool opensLeft READ opensLeft NOTIFY positionChanged)

public:
    static constexpr int defaultLongPressMs = 350;
    static constexpr double dragMinimumDistance = 8;
    static constexpr double longPressMaximumDistance = 10;

    explicit MiniPlayerGesture(QObject *parent = nullptr);

    // The container's size and insets; the place shown is clamped into it again.
    Q_INVOKABLE void setContainer(double width, double height, double topInset = 0, double bottomInset = 0);
    // The place kept in the settings; none for the default place.
    void setSavedPosition(const std::optional<QPointF> &position);
    // For tests: how long a press must last to arm moving mode.
    void setLongPressInterval(int milliseconds);

    Q_INVOKABLE void press(QPointF point, Qt::MouseButton button);
    Q_INVOKABLE void move(QPointF point);
    Q_INVOKABLE void release(QPointF point);
    // The pointer was taken away (the window lost it): no tap, no action, no save.
    Q_INVOKABLE void cancel();
    // The song changed: back to the saved or default place, fan closed, moving mode off.
    void reset();

    QPointF position() const;
    bool isDragging() const { return m_isDragging; }
    bool isControlMode() const { return m_isControlMode; }
    std::optional<MiniPlayerFan::ControlAction> activeAction() const { return m_activeAction; }
    MiniPlayerFan::OverlaySide overlaySide() const;
    bool opensLeft() const { return overlaySide() == MiniPlayerFan::OverlaySide::Left; }
    const MiniPlayerPlacement &placement() const { return m_placement; }

signals:
    void positionChanged();
    void isDraggingChanged();
    void isControlModeChanged();
    void activeActionChanged();
    // A tap while neither moving mode nor the fan is on.
    void tapped();
    void actionTriggered(MiniPlayerFan::ControlAction action);
    // The end of a drag: the place to keep.
    void positionSaveRequested(QPointF position);

private:
    enum class Press { None, Left, Right, Consumed };

    void armMovingMode();
    void dragChanged(QPointF translation);
    void dragEnded(QPointF translation);
    void handleSwipe(QPointF translation);
    void releaseFan();
    void resetControlMode();
    QPointF dragOrigin() const;
    void setPosition(const std::optional<QPointF> &position);
    void setDragging(bool dragging);
    void setControlMode(bool on);
    void setActiveAction(const std::optional<MiniPlayerFan::ControlAction> &action);

    // Main thread only.
    MiniPlayerPlacement m_placement;
    std::optional<QPointF> m_savedPosition;
    std::optional<QPointF> m_position;
    std::optional<QPointF> m_dragStartPosition;
    bool m_isDragging = false;
    bool m_isControlMode = false;
    // The fan was opened by the right button and waits for a click.
    bool m_fanPinned = false;
    std::optional<MiniPlayerFan::ControlAction> m_activeAction;

    Press m_press = Press::None;
    QPointF m_pressPoint;
    bool m_dragStarted = false;
    bool m_longPressPossible = false;
    QTimer m_longPress;
};
