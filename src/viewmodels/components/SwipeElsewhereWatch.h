#pragma once

#include <QObject>
#include <QPointer>

class QQuickItem;
class QQuickWindow;

// While a row swiped open stands open, tells it that the user has turned to something else, as a
// platform's swipe actions close then: a press anywhere in the window outside the row (which goes
// on to what was pressed, another row that then plays), or a turn of the wheel, which scrolls the
// list. Main thread.
class SwipeElsewhereWatch : public QObject
{
    Q_OBJECT

public:
    explicit SwipeElsewhereWatch(QQuickItem *row);

    // Watches the window the row is in now, until stop().
    void start();
    void stop();

signals:
    void turnedElsewhere();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QQuickItem *m_row;
    QPointer<QQuickWindow> m_window;
};
