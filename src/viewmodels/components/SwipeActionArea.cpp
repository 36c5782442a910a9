/*
 * Feeds Qt Quick mouse events to a RowSwipe. Events reach it through childMouseEventFilter for
 * presses on the content, or through the item's own handlers once it holds the grab. Every change
 * to the swipe goes through changeSwipe. It starts or stops the SwipeElsewhereWatch as the row
 * opens or closes, and emits draggingChanged and offsetChanged when those values move. finish
 * turns a release's outcome into tapped or actionRequested.
 */
#include "viewmodels/components/SwipeActionArea.h"

#include <QMouseEvent>

SwipeActionArea::SwipeActionArea(QQuickItem *parent)
    : QQuickItem(parent)
{
    setAcceptedMouseButtons(Qt::LeftButton);
    // Filtering child mouse events lets the row see presses that the content inside it takes for
    // itself.
    setFiltersChildMouseEvents(true);
    // The swipe starts with the default width of 88, because setActionWidth returns early for an
    // unchanged value.
    m_swipe.setActionWidth(m_actionWidth);
    connect(&m_elsewhere, &SwipeElsewhereWatch::turnedElsewhere, this, &SwipeActionArea::close);
}

template<typename Change>
auto SwipeActionArea::changeSwipe(Change change)
{
    const double offsetBefore = m_swipe.offset();
    const bool draggingBefore = m_swipe.isDragging();
    const bool openBefore = m_swipe.isOpen();
    // The change returns a value so one wrapper serves move's bool, release's Outcome and the
    // plain calls that return 0.
    const auto result = change();
    if (m_swipe.isOpen() != openBefore) {
        if (m_swipe.isOpen())
            m_elsewhere.start();
        else
            m_elsewhere.stop();
    }
    if (m_swipe.isDragging() != draggingBefore)
        emit draggingChanged();
    if (m_swipe.offset() != offsetBefore)
        emit offsetChanged();
    return result;
}

void SwipeActionArea::setSwipeEnabled(bool enabled)
{
    if (enabled == m_swipeEnabled)
        return;
    m_swipeEnabled = enabled;
    changeSwipe([&] {
        m_swipe.setEnabled(enabled);
        return 0;
    });
    emit swipeEnabledChanged();
}

void SwipeActionArea::setActionWidth(qreal width)
{
    if (width == m_actionWidth)
        return;
    m_actionWidth = width;
    m_swipe.setActionWidth(width);
    emit actionWidthChanged();
}

void SwipeActionArea::setActionItem(QQuickItem *item)
{
    if (item == m_actionItem)
        return;
    m_actionItem = item;
    emit actionItemChanged();
}

void SwipeActionArea::close()
{
    changeSwipe([&] {
        m_swipe.close();
        return 0;
    });
}

void SwipeActionArea::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // The row width bounds the drag offset and sets the half-row threshold for the action.
    m_swipe.setRowWidth(newGeometry.width());
}

void SwipeActionArea::finish(RowSwipe::Outcome outcome)
{
    setKeepMouseGrab(false);
    if (outcome == RowSwipe::Outcome::Tap)
        emit tapped();
    else if (outcome == RowSwipe::Outcome::Action)
        emit actionRequested();
}

bool SwipeActionArea::childMouseEventFilter(QQuickItem *child, QEvent *event)
{
    const bool pointerEvent = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove
        || event->type() == QEvent::MouseButtonRelease;
    // Other events, and anything on or inside the action item, pass through untouched, so the
    // action's own button keeps its presses.
    if (!pointerEvent || (m_actionItem && (child == m_actionItem || m_actionItem->isAncestorOf(child))))
        return false;
    auto *mouse = static_cast<QMouseEvent *>(event);
    const QPointF point = mapFromScene(mouse->scenePosition());
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (mouse->button() != Qt::LeftButton)
            return false;
        m_swipe.press(point);
        // A press on an open row only closes it: the content must not see it.
        if (m_swipe.isOpen()) {
            // Taking the grab sends the rest of this press to mouseMoveEvent and
            // mouseReleaseEvent, where the release closes the row.
            grabMouse();
            return true;
        }
        return false;
    case QEvent::MouseMove:
        if (!(mouse->buttons() & Qt::LeftButton))
            return false;
        if (changeSwipe([&] { return m_swipe.move(point); })) {
            // The drag is the row's: the content's press ends without a click or a hold, and
            // the list does not take the pointer while the row follows it.
            grabMouse();
            setKeepMouseGrab(true);
            return true;
        }
        return false;
    default:
        // The content's own click: the row stays as it rests.
        if (mouse->button() == Qt::LeftButton)
            m_swipe.cancel();
        return false;
    }
}

void SwipeActionArea::mousePressEvent(QMouseEvent *event)
{
    m_swipe.press(mapFromScene(event->scenePosition()));
    event->accept();
}

void SwipeActionArea::mouseMoveEvent(QMouseEvent *event)
{
    if (changeSwipe([&] { return m_swipe.move(mapFromScene(event->scenePosition())); }))
        setKeepMouseGrab(true);
    event->accept();
}

void SwipeActionArea::mouseReleaseEvent(QMouseEvent *event)
{
    finish(changeSwipe([&] { return m_swipe.release(); }));
    event->accept();
}

void SwipeActionArea::mouseUngrabEvent()
{
    // When another item takes the grab, the press and any drag are dropped and the row returns to
    // where it rested.
    setKeepMouseGrab(false);
    changeSwipe([&] {
        m_swipe.cancel();
        return 0;
    });
}
