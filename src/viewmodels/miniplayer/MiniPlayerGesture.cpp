/*
 * Runs the disc's pointer state machine. m_press records which button owns the current press, or
 * Consumed for a press already spent on the fan. A single-shot timer arms moving mode after a held
 * left press, and each move goes either to a disc drag or to a swipe into the fan. The shown place
 * is resolved on every read from the drag, saved and default places through MiniPlayerPlacement,
 * so the setters only store a value and signal.
 */
#include "viewmodels/miniplayer/MiniPlayerGesture.h"

#include <cmath>

MiniPlayerGesture::MiniPlayerGesture(QObject *parent)
    : QObject(parent)
{
    m_longPress.setSingleShot(true);
    m_longPress.setInterval(defaultLongPressMs);
    // armMovingMode rechecks the press itself, so a timeout that comes too late does nothing.
    connect(&m_longPress, &QTimer::timeout, this, &MiniPlayerGesture::armMovingMode);
}

void MiniPlayerGesture::setContainer(double width, double height, double topInset, double bottomInset)
{
    m_placement.width = width;
    m_placement.height = height;
    m_placement.topInset = topInset;
    m_placement.bottomInset = bottomInset;
    emit positionChanged();
}

void MiniPlayerGesture::setSavedPosition(const std::optional<QPointF> &position)
{
    m_savedPosition = position;
    emit positionChanged();
}

void MiniPlayerGesture::setLongPressInterval(int milliseconds)
{
    m_longPress.setInterval(milliseconds);
}

QPointF MiniPlayerGesture::position() const
{
    // Example: a saved x of 900 in a 400-wide container shows at x = 400 − 31 − 10 = 359.
    return m_placement.clamped(m_position.value_or(m_savedPosition.value_or(m_placement.defaultPosition())));
}

MiniPlayerFan::OverlaySide MiniPlayerGesture::overlaySide() const
{
    return m_placement.overlaySide(position().x());
}

void MiniPlayerGesture::press(QPointF point, Qt::MouseButton button)
{
    // Another press during a press is ignored until release or cancel clears m_press.
    if (m_press != Press::None)
        return;
    if (button == Qt::RightButton) {
        // The right button cannot open the fan while moving mode is on.
        if (m_isDragging)
            return;
        if (m_isControlMode) {
            // A right click on an open fan only closes it; Consumed makes its moves and release do
            // nothing.
            resetControlMode();
            m_press = Press::Consumed;
            return;
        }
        m_press = Press::Right;
        m_pressPoint = point;
        // Pinned: if this release picks nothing, a later left click decides.
        m_fanPinned = true;
        setControlMode(true);
        setActiveAction(std::nullopt);
        return;
    }
    if (button != Qt::LeftButton)
        return;
    if (m_fanPinned) {
        // The click acts on the badge under it; anywhere else it only closes the fan.
        const std::optional<MiniPlayerFan::ControlAction> action =
            MiniPlayerFan::actionAt(point - position(), overlaySide());
        m_press = Press::Consumed;
        if (action)
            emit actionTriggered(*action);
        resetControlMode();
        return;
    }
    m_press = Press::Left;
    m_pressPoint = point;
    m_dragStarted = false;
    // The timer may now arm moving mode, unless travel passes 10 points first.
    m_longPressPossible = true;
    m_longPress.start();
}

void MiniPlayerGesture::move(QPointF point)
{
    const QPointF translation = point - m_pressPoint;
    if (m_press == Press::Right) {
        // While the right button is held, the badge nearest the pointer is highlighted.
        setActiveAction(MiniPlayerFan::determineAction(translation, overlaySide()));
        return;
    }
    if (m_press != Press::Left)
        return;
    const double travel = std::hypot(translation.x(), translation.y());
    // Between 8 and 10 points a drag has begun but the timer still runs, so a long press can still
    // arm moving mode mid-swipe.
    if (travel > longPressMaximumDistance) {
        m_longPressPossible = false;
        m_longPress.stop();
    }
    if (!m_dragStarted && travel >= dragMinimumDistance)
        m_dragStarted = true;
    if (m_dragStarted)
        dragChanged(translation);
}

void MiniPlayerGesture::release(QPointF point)
{
    // Cleared on every path, Consumed included, so the next press is accepted.
    const Press press = m_press;
    m_press = Press::None;
    m_longPress.stop();
    const QPointF translation = point - m_pressPoint;
    if (press == Press::Right) {
        setActiveAction(MiniPlayerFan::determineAction(translation, overlaySide()));
        // Released inside the 20-point dead zone: no action, and the fan stays open and pinned.
        if (m_activeAction)
            releaseFan();
        return;
    }
    if (press != Press::Left)
        return;
    if (m_dragStarted) {
        dragEnded(translation);
    } else if (m_isDragging) {
        // A long press let go without a drag: moving mode ends where the disc stands.
        m_dragStartPosition.reset();
        setDragging(false);
    } else if (!m_isControlMode) {
        emit tapped();
    }
}

void MiniPlayerGesture::cancel()
{
    m_press = Press::None;
    m_longPress.stop();
    // No save is requested: a cancelled moving drag keeps its last shown place in m_position
    // without it being kept in the settings.
    m_dragStartPosition.reset();
    if (m_isDragging)
        setDragging(false);
    if (m_isControlMode)
        resetControlMode();
}

void MiniPlayerGesture::reset()
{
    cancel();
    // Without m_position the shown place falls back to the saved or default one.
    m_position.reset();
    m_fanPinned = false;
    emit positionChanged();
}

void MiniPlayerGesture::armMovingMode()
{
    // The press has ended, travel passed 10 points, or moving mode is already on.
    if (m_press != Press::Left || !m_longPressPossible || m_isDragging)
        return;
    setDragging(true);
    m_fanPinned = false;
    setControlMode(false);
    setActiveAction(std::nullopt);
    // Later translations, still measured from the press point, are added to this place.
    m_dragStartPosition = position();
}

QPointF MiniPlayerGesture::dragOrigin() const
{
    return m_dragStartPosition.value_or(position());
}

void MiniPlayerGesture::dragChanged(QPointF translation)
{
    // Moving mode applies the drop rule live, so the disc already snaps to an edge while dragged.
    if (m_isDragging)
        setPosition(m_placement.dropped(dragOrigin() + translation));
    else
        handleSwipe(translation);
}

void MiniPlayerGesture::dragEnded(QPointF translation)
{
    if (m_isDragging) {
        // Same rule as during the drag, so the place saved equals the last one shown.
        const QPointF place = m_placement.dropped(dragOrigin() + translation);
        setPosition(place);
        emit positionSaveRequested(place);
        m_dragStartPosition.reset();
        setDragging(false);
    } else if (m_isControlMode) {
        // A swipe let go: the highlighted badge, if any, acts and the fan closes.
        releaseFan();
    }
}

void MiniPlayerGesture::handleSwipe(QPointF translation)
{
    // Until the swipe qualifies as a trigger nothing happens; once the fan is open, each move only
    // re-picks the badge, even if the pointer turns back.
    if (!m_isControlMode) {
        if (!MiniPlayerFan::isTrigger(translation, overlaySide()))
            return;
        setControlMode(true);
        setActiveAction(std::nullopt);
    }
    setActiveAction(MiniPlayerFan::determineAction(translation, overlaySide()));
}

void MiniPlayerGesture::releaseFan()
{
    // Emitted before the fan state is reset.
    if (m_activeAction)
        emit actionTriggered(*m_activeAction);
    resetControlMode();
}

void MiniPlayerGesture::resetControlMode()
{
    m_fanPinned = false;
    setControlMode(false);
    setActiveAction(std::nullopt);
}

void MiniPlayerGesture::setPosition(const std::optional<QPointF> &position)
{
    m_position = position;
    emit positionChanged();
}

void MiniPlayerGesture::setDragging(bool dragging)
{
    // These setters emit even when the value is unchanged; callers check first where that matters.
    m_isDragging = dragging;
    emit isDraggingChanged();
}

void MiniPlayerGesture::setControlMode(bool on)
{
    m_isControlMode = on;
    emit isControlModeChanged();
}

void MiniPlayerGesture::setActiveAction(const std::optional<MiniPlayerFan::ControlAction> &action)
{
    m_activeAction = action;
    emit activeActionChanged();
}
