#pragma once

#include "viewmodels/components/RowSwipe.h"
#include "viewmodels/components/SwipeElsewhereWatch.h"

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// The pointer side of a list row with one trailing action (see RowSwipe for what a press comes
// to). It watches the left-button presses that reach the items inside it as well as its own, so
// that a row whose content answers clicks and holds itself (a song row) still follows a sideways
// drag: once the drag is the row's, it takes the pointer from that content, which then sees no
// click and no hold. A tap on content that takes no press is reported as tapped(). Presses on the
// action item are left to it. An open row closes once the user turns elsewhere (see
// SwipeElsewhereWatch). Main thread.
class SwipeActionArea : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool swipeEnabled READ swipeEnabled WRITE setSwipeEnabled NOTIFY swipeEnabledChanged)
    Q_PROPERTY(qreal actionWidth READ actionWidth WRITE setActionWidth NOTIFY actionWidthChanged)
    // The shown action, whose presses are its own.
    Q_PROPERTY(QQuickItem *actionItem READ actionItem WRITE setActionItem NOTIFY actionItemChanged)
    // How far the content is moved to the left: zero or negative.
    Q_PROPERTY(qreal offset READ offset NOTIFY offsetChanged)
    Q_PROPERTY(bool dragging READ dragging NOTIFY draggingChanged)

public:
    explicit SwipeActionArea(QQuickItem *parent = nullptr);

    bool swipeEnabled() const { return m_swipeEnabled; }
    void setSwipeEnabled(bool enabled);
    qreal actionWidth() const { return m_actionWidth; }
    void setActionWidth(qreal width);
    QQuickItem *actionItem() const { return m_actionItem; }
    void setActionItem(QQuickItem *item);
    qreal offset() const { return m_swipe.offset(); }
    bool dragging() const { return m_swipe.isDragging(); }

    Q_INVOKABLE void close();

signals:
    void swipeEnabledChanged();
    void actionWidthChanged();
    void actionItemChanged();
    void offsetChanged();
    void draggingChanged();
    void tapped();
    void actionRequested();

protected:
    bool childMouseEventFilter(QQuickItem *child, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseUngrabEvent() override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    // Runs a change of the swipe and announces what it changed.
    template<typename Change>
    auto changeSwipe(Change change);
    void finish(RowSwipe::Outcome outcome);

    RowSwipe m_swipe;
    SwipeElsewhereWatch m_elsewhere{this};
    bool m_swipeEnabled = true;
    qreal m_actionWidth = 88;
    QPointer<QQuickItem> m_actionItem;
};
