#pragma once

#include <QPointF>

// What a press on a list row with one trailing action comes to: a tap, a scroll of the list, or a
// sideways drag that the row follows. The drag is the row's once the pointer has gone the drag
// distance sideways before going as far up or down (then it is the list's scroll and the row lets
// it be). While dragging, the row is offset by the pointer's travel, from where it rested, up to
// its whole width to the left and never to the right. On release a drag past half the row performs
// the action at once (the row closes behind it); past half the action's width it leaves the row
// open with the action shown; short of that it closes the row. A press that opened no drag is a
// tap, except on an open row, where it only closes the row. Main thread only.
class RowSwipe
{
public:
    enum class Outcome {
        None,   // no press, it became the list's scroll, or its drag was called off
        Tap,    // a press and release in place on a closed row
        Closed, // the row rests closed after a drag, or a tap closed it
        Opened, // the row rests open on its action
        Action, // the action is to be performed
    };

    static constexpr double dragDistance = 10;

    void setRowWidth(double width) { m_rowWidth = width; }
    void setActionWidth(double width) { m_actionWidth = width; }
    // A disabled swipe never drags and closes the row; taps stay taps, but a drag under way when
    // the swipe is disabled ends as no tap.
    void setEnabled(bool enabled);

    void press(QPointF point);
    // The pressed pointer moved; true when the drag is the row's from this move on.
    bool move(QPointF point);
    Outcome release();
    // The pointer was taken away: the row goes back to where it rested.
    void cancel();
    void close();

    bool isPressed() const { return m_pressed; }
    bool isDragging() const { return m_dragging; }
    bool isOpen() const { return m_restingOffset < 0; }
    // How far the row's content is moved to the left of its place: zero or negative.
    double offset() const;

private:
    double m_rowWidth = 0;
    double m_actionWidth = 0;
    bool m_enabled = true;
    bool m_pressed = false;
    // The press is not the row's: it has gone further up or down than sideways, or its drag was
    // called off.
    bool m_declined = false;
    bool m_dragging = false;
    QPointF m_pressPoint;
    double m_travel = 0;
    double m_restingOffset = 0;
};
