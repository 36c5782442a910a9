#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QStringList>

class QQuickItem;

// Looks at every control a user sees under some roots of a window (a screen, or the pop-ups open
// over it) and tells which of them a pointer cannot use: too small, covered, or never in view.
// What lies outside a list's or a scroll view's view is brought in by scrolling the view through
// its content, as a user's wheel would, and each view goes back where it was afterwards. A control
// counts as reached once a press at its centre reaches it in one of those places (PointerReach).
// The pages of a paged view other than the one shown are left to the caller, who turns to them.
// Runs on the window's thread, between frames; the roots must stay alive while it looks.
class ControlSweep
{
public:
    // Controls narrower or lower than this fail as too small.
    explicit ControlSweep(qreal minimumSize = 16) : m_minimumSize(minimumSize) {}

    void look(const QList<QQuickItem *> &roots);
    // How many distinct controls were looked at, reached or not.
    int checked() const;
    // One line per control out of reach: the control, where its centre was last seen and why.
    QStringList faults() const;

private:
    struct Finding
    {
        QPointer<QQuickItem> control;
        QString describe;
        bool reached = false;
        QString why; // the last reason it was not reached
    };

    // Looks at the controls under root; views inside it that scroll are left for scrollThrough
    // and returned.
    QList<QQuickItem *> lookUnder(QQuickItem *root);
    void consider(QQuickItem *control);
    void scrollThrough(QQuickItem *view);

    qreal m_minimumSize;
    QRectF m_screen; // the root being looked at, in the window
    QHash<const QQuickItem *, Finding> m_findings;
};
